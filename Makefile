# The two commands of the README. Both install what is missing first (scripts/setup.sh).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all setup demo test test-native test-asan test-tsan test-win32 test-win64 package package-install-check fuzz bench bench-frei0r install-frei0r clean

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

# Each libFuzzer target for FUZZ_SECONDS (ASan and UBSan on), from fuzz/corpus/.
fuzz: setup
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

# bandmirror.so where ffmpeg, GStreamer and MLT look for frei0r filters of one user.
FREI0R_LIB ?= $(HOME)/.frei0r-1/lib
install-frei0r: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target bandmirror
	install -D -m 644 build/native/frei0r/bandmirror/bandmirror.so $(FREI0R_LIB)/bandmirror.so

clean:
	rm -rf build
