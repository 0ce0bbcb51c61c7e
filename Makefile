# The two commands of the README. Both install what is missing first (scripts/setup.sh).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all setup demo test test-native test-asan test-tsan test-win32 fuzz bench bench-frei0r bench-png install-frei0r clean

all: demo

setup:
	@scripts/setup.sh

demo: setup
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	scripts/demo.sh

test: setup test-native test-asan test-tsan test-win32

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

# bandmirror.so where ffmpeg, GStreamer and MLT look for frei0r filters of one user.
FREI0R_LIB ?= $(HOME)/.frei0r-1/lib
install-frei0r: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target bandmirror
	install -D -m 644 build/native/frei0r/bandmirror/bandmirror.so $(FREI0R_LIB)/bandmirror.so

clean:
	rm -rf build
