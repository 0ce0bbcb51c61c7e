# The two commands of the README. Both install what is missing first (scripts/setup.sh).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all setup demo test test-native test-asan test-tsan test-win32 test-win64 package package-install-check fuzz \
        bench bench-frei0r bench-png install-frei0r install-frei0r-files install-editors uninstall-editors clean \
        install-obs install-obs-files bench-obs

all: demo

setup:
	@scripts/setup.sh

demo: setup
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	scripts/demo.sh

test: setup test-native test-asan test-tsan test-win32 test-win64

test-native:
	cmake --preset native
	cmake --build --preset native -j $(JOBS)
	ctest --preset native -j $(JOBS)

test-asan:
	cmake --preset native-asan
	cmake --build --preset native-asan -j $(JOBS)
	ctest --preset native-asan -j $(JOBS)

test-tsan:
	cmake --preset native-tsan
	cmake --build --preset native-tsan -j $(JOBS)
	@# Kernels with wide mmap randomisation refuse gcc's TSan runtime; without ASLR it starts.
	if setarch $$(uname -m) -R true 2>/dev/null; then \
	  setarch $$(uname -m) -R ctest --preset native-tsan -j $(JOBS); \
	else ctest --preset native-tsan -j $(JOBS); fi

test-win32:
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	ctest --preset win32 -j $(JOBS)

# bandmirror.dll for 64-bit Windows and the filter's tests under 64-bit Wine.
test-win64:
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS)
	ctest --preset win64 -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS (ASan and UBSan on), from fuzz/corpus/; the picture
# target over instrumented builds of Debian's libpng and libjpeg-turbo, made first.
fuzz: setup
	scripts/fuzz-picture-libs.sh build/fuzz-src
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS)

# Both builds' benchmarks and the table of their ratios to memcpy (scripts/bench.sh).
bench: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target mirror_bench
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target mirror_bench
	scripts/bench.sh

# kmxhost render against ffmpeg on one 6000x4000 JPEG to PNG (README, "Speed").
bench-png: setup
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target kmxhost
	scripts/bench-png.sh

# The frei0r filter inside ffmpeg against a null filter, a copying frei0r filter and hflip.
bench-frei0r: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target bandmirror copyframe
	scripts/bench-frei0r.sh

# The OBS filter in the headless libobs host, per 1080p frame drawn and read back: with the
# filter, with a pass-through filter drawn the same way and with no filter, on a virtual display
# of its own with Mesa's software GL (as the tests run), on BENCH_OBS_CPUS with as many
# llvmpipe threads: on a shared machine, all 15 cores' threads gave rounds that differed by more
# than the filters do. BENCH_FRAMES frames a round, BENCH_ROUNDS rounds.
BENCH_FRAMES ?= 100
BENCH_ROUNDS ?= 9
BENCH_OBS_CPUS ?= 2,3
bench-obs: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target obs_bench
	mkdir -p build/bench
	tests/editors/gui_session.sh build/bench/obs-home taskset -c $(BENCH_OBS_CPUS) env LIBGL_ALWAYS_SOFTWARE=1 \
	  LP_PERF=no_linear LP_NUM_THREADS=$$(echo $(BENCH_OBS_CPUS) | tr ',' '\n' | wc -l) build/native/bench/obs/obs_bench $(BENCH_FRAMES) $(BENCH_ROUNDS) | tee build/bench/obs.txt

# build/package/bandmirror-frei0r_<version>_amd64.deb, build/package/obs-band-mirror_<version>_amd64.deb
# (the OBS filter, a package of its own) and build/package/bandmirror-windows-x64.zip.
package: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target deb
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS) --target bandmirror
	cpack --config build/win64/CPackConfig.cmake
	rm -rf build/package/_CPack_Packages

# The .deb on a fresh Debian 12 (a throwaway debootstrap root under build/): apt installs it, the
# hosts and editors find the effect with nothing set, apt removes it without a trace. Root and a
# Debian mirror.
package-install-check: package
	cmake --build --preset native -j $(JOBS) --target clip_check
	scripts/deb-install-check.sh build/package/bandmirror-frei0r_$$(sed -n 's/^project(mirror VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)_$$(dpkg --print-architecture).deb \
	  build/native/tests/editors/clip_check

# bandmirror.so where ffmpeg, GStreamer and MLT look for frei0r filters of one user, and the
# effect's description where Kdenlive looks for effects of one user.
FREI0R_LIB ?= $(HOME)/.frei0r-1/lib
KDENLIVE_EFFECTS ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/kdenlive/effects
install-frei0r: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target bandmirror
	$(MAKE) --no-print-directory install-frei0r-files

# What install-frei0r copies once the filter is built.
install-frei0r-files:
	install -D -m 644 build/native/frei0r/bandmirror/bandmirror.so $(FREI0R_LIB)/bandmirror.so
	install -D -m 644 frei0r/editors/kdenlive/frei0r_bandmirror.xml $(KDENLIVE_EFFECTS)/frei0r_bandmirror.xml

# The OBS Studio filter for one user, where OBS looks for a user's plug-ins: band-mirror.so in
# bin/64bit and the effect and the locale in data. BUILD is the native build tree.
BUILD ?= build/native
OBS_USER_PLUGIN ?= $(HOME)/.config/obs-studio/plugins/band-mirror
install-obs: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target band-mirror
	$(MAKE) --no-print-directory install-obs-files

# What install-obs copies once the filter is built.
install-obs-files:
	install -D -m 644 $(BUILD)/obs/bin/band-mirror.so $(OBS_USER_PLUGIN)/bin/64bit/band-mirror.so
	install -D -m 644 obs/data/band-mirror.effect $(OBS_USER_PLUGIN)/data/band-mirror.effect
	install -D -m 644 obs/data/locale/en-US.ini $(OBS_USER_PLUGIN)/data/locale/en-US.ini
	install -D -m 644 obs/data/locale/zh-TW.ini $(OBS_USER_PLUGIN)/data/locale/zh-TW.ini

# Shotcut's filter folder and Flowblade's entry, into the editors' own package folders (as
# root), or under DESTDIR, or into the folders given. Shotcut reads filters only beside its
# program and Flowblade only its one filters.xml: neither has a folder for a user. An editor
# whose folder is not there is skipped, with a line saying so. Running it again changes nothing.
PREFIX ?= /usr
SHOTCUT_FILTERS ?= $(DESTDIR)$(PREFIX)/share/shotcut/qml/filters
FLOWBLADE_FILTERS_XML ?= $(DESTDIR)$(PREFIX)/share/flowblade/Flowblade/res/filters/filters.xml
SHOTCUT_FILES = frei0r/editors/shotcut/bandmirror/meta.qml frei0r/editors/shotcut/bandmirror/ui.qml
install-editors:
	@if [ -d "$(SHOTCUT_FILTERS)" ]; then \
	  install -d "$(SHOTCUT_FILTERS)/bandmirror" && install -m 644 $(SHOTCUT_FILES) "$(SHOTCUT_FILTERS)/bandmirror/" && \
	  echo "Shotcut: $(SHOTCUT_FILTERS)/bandmirror"; \
	else echo "Shotcut: no $(SHOTCUT_FILTERS), skipped"; fi
	@if [ -f "$(FLOWBLADE_FILTERS_XML)" ]; then \
	  scripts/flowblade-entry.py add "$(FLOWBLADE_FILTERS_XML)" frei0r/editors/flowblade/bandmirror.xml && \
	  echo "Flowblade: $(FLOWBLADE_FILTERS_XML)"; \
	else echo "Flowblade: no $(FLOWBLADE_FILTERS_XML), skipped"; fi

uninstall-editors:
	rm -f "$(SHOTCUT_FILTERS)/bandmirror/meta.qml" "$(SHOTCUT_FILTERS)/bandmirror/ui.qml"
	if [ -d "$(SHOTCUT_FILTERS)/bandmirror" ]; then rmdir "$(SHOTCUT_FILTERS)/bandmirror"; fi
	if [ -f "$(FLOWBLADE_FILTERS_XML)" ]; then scripts/flowblade-entry.py remove "$(FLOWBLADE_FILTERS_XML)"; fi

clean:
	rm -rf build
