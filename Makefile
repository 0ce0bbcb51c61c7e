# The two commands of the README. Both install what is missing first (scripts/setup.sh).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all setup demo test test-native test-asan test-tsan test-win32 test-win64 package package-install-check fuzz \
        bench bench-frei0r bench-png web serve-web bench-web test-web install-frei0r install-frei0r-files install-editors uninstall-editors clean

all: demo

setup:
	@scripts/setup.sh

demo: setup
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	scripts/demo.sh

test: setup test-native test-asan test-tsan test-win32 test-win64

test-native: web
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

test-win32: web
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	ctest --preset win32 -j $(JOBS)

# bandmirror.dll for 64-bit Windows and the filter's tests under 64-bit Wine.
test-win64:
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS)
	ctest --preset win64 -j $(JOBS)

# The web page in build/web/: the engine in WebAssembly and the page's scripts, bundled with the
# libraries of web/package-lock.json (npm ci). Any static host can serve the folder.
web: setup
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

WEB_PORT ?= 8022
serve-web: web
	node scripts/serve-web.mjs build/web $(WEB_PORT)

# The page's tests alone (label web), in headless Chromium: the engine and the page against the
# native engine (native preset), and against kmxhost render under Wine (win32 preset). test-native
# and test-win32 run them too, so they build the page first.
test-web: web
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target web_engine_reference
	ctest --preset native -L web
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target kmxhost mirror_module kmx32
	ctest --preset win32 -L web

# The engine's passes against memory.copy in headless Chromium, and the page's preview rate.
bench-web: web
	node scripts/bench-web.mjs build/web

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

# build/package/bandmirror-frei0r_<version>_amd64.deb and build/package/bandmirror-windows-x64.zip.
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
