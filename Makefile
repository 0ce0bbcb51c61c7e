# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The two commands of the README, demo and test, install what is missing first (scripts/setup.sh).
# Every target carries its one line for make help after ##.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all help setup demo test test-native test-asan test-tsan test-win32 test-win64 package package-install-check fuzz \
        bench bench-frei0r bench-png web serve-web bench-web test-web install-frei0r install-frei0r-files install-editors \
        uninstall-editors install-kmxhost uninstall-kmxhost install-obs install-obs-files uninstall-obs install-gimp install-gimp-files \
        uninstall-gimp bench-obs ofx install-ofx install-ofx-files uninstall-ofx bench-ofx clean

all: demo ## the same as demo

help: ## this list
	@echo "make TARGET, where TARGET is one of:"
	@sed -n 's/^\([a-z][a-z0-9-]*\):.*## \(.*\)/\1|\2/p' $(firstword $(MAKEFILE_LIST)) | \
	  awk -F'|' '{ printf "  %-23s %s\n", $$1, $$2 }'

setup: ## install the Debian packages the build and the tests need, and only what is missing
	@scripts/setup.sh

demo: setup ## build mirror.kmx and the stand-in host, render the sample clip into build/demo/
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	scripts/demo.sh

test: setup test-native test-asan test-tsan test-win32 test-win64 ## every test of every preset (native, ASan/UBSan, TSan, win32, win64)

test-native: web ## the native preset: engine, frei0r filter in the hosts and editors, packages, release checks
	cmake --preset native
	cmake --build --preset native -j $(JOBS)
	ctest --preset native -j $(JOBS)

test-asan: ## the native tests with ASan and UBSan
	cmake --preset native-asan
	cmake --build --preset native-asan -j $(JOBS)
	ctest --preset native-asan -j $(JOBS)

test-tsan: ## the native tests with TSan
	cmake --preset native-tsan
	cmake --build --preset native-tsan -j $(JOBS)
	@# Kernels with wide mmap randomisation refuse gcc's TSan runtime; without ASLR it starts.
	if setarch $$(uname -m) -R true 2>/dev/null; then \
	  setarch $$(uname -m) -R ctest --preset native-tsan -j $(JOBS); \
	else ctest --preset native-tsan -j $(JOBS); fi

test-win32: web ## the module, the stand-in host and their tests under Wine
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	ctest --preset win32 -j $(JOBS)

# bandmirror.dll for 64-bit Windows and the filter's tests under 64-bit Wine.
test-win64: ## bandmirror.dll for 64-bit Windows, its tests under 64-bit Wine, the zip
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS)
	ctest --preset win64 -j $(JOBS)

# The web page in build/web/: the engine in WebAssembly and the page's scripts, bundled with the
# libraries of web/package-lock.json (npm ci). Any static host can serve the folder.
web: setup ## build/web/: the web page on WebAssembly, a static folder any host can serve
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

WEB_PORT ?= 8022
serve-web: web ## serves build/web/ on localhost (WEB_PORT, 8022) and prints the address
	node scripts/serve-web.mjs build/web $(WEB_PORT)

# The page's tests alone (label web), in headless Chromium: the engine and the page against the
# native engine (native preset), and against kmxhost render under Wine (win32 preset). test-native
# and test-win32 run them too, so they build the page first.
test-web: web ## the web page's tests alone, in headless Chromium
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target web_engine_reference
	ctest --preset native -L web
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target kmxhost mirror_module kmx32
	ctest --preset win32 -L web

# Before a release: every face's screenshot in docs/ taken again by its script, from this tree's
# builds, each stamped with the version; the release checks fail on a screenshot of another.
.PHONY: screenshots
screenshots: web ## every face's screenshot in docs/ taken again and stamped with the version (before a release)
	cmake --preset native
	cmake --build --preset native -j $(JOBS)
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	node scripts/web-screenshot.mjs build/web docs/web-page.png
	scripts/dialog-screenshot.sh docs/dialog.png
	scripts/gimp-screenshot.sh
	scripts/obs-screenshot.sh
	scripts/editors-screenshot.sh

# The engine's passes against memory.copy in headless Chromium, and the page's preview rate.
bench-web: web ## the wasm passes against memory.copy on 1080p frames, and the live preview's rate
	node scripts/bench-web.mjs build/web

# Each libFuzzer target for FUZZ_SECONDS (ASan and UBSan on), from fuzz/corpus/; the picture
# target over instrumented builds of Debian's libpng and libjpeg-turbo, made first.
fuzz: setup ## each libFuzzer target for FUZZ_SECONDS (60)
	scripts/fuzz-picture-libs.sh build/fuzz-src
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS)

# Both builds' benchmarks and the table of their ratios to memcpy (scripts/bench.sh).
bench: setup ## the render passes against memcpy, natively and under Wine
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target mirror_bench
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target mirror_bench
	scripts/bench.sh

# kmxhost render against ffmpeg on one 6000x4000 JPEG to PNG (docs/performance.md).
bench-png: setup ## kmxhost render against ffmpeg on a 6000x4000 JPEG to PNG
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target kmxhost
	scripts/bench-png.sh

# The frei0r filter inside ffmpeg against a null filter, a copying frei0r filter and hflip.
bench-frei0r: setup ## the frei0r filter inside ffmpeg against null, a copying filter and hflip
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
bench-obs: setup ## the OBS filter against a pass-through filter in the headless libobs host, per 1080p frame
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target obs_bench
	mkdir -p build/bench
	tests/editors/gui_session.sh build/bench/obs-home taskset -c $(BENCH_OBS_CPUS) env LIBGL_ALWAYS_SOFTWARE=1 \
	  LP_PERF=no_linear LP_NUM_THREADS=$$(echo $(BENCH_OBS_CPUS) | tr ',' '\n' | wc -l) build/native/bench/obs/obs_bench $(BENCH_FRAMES) $(BENCH_ROUNDS) | tee build/bench/obs.txt

# build/package/bandmirror-frei0r_<version>_amd64.deb, build/package/obs-band-mirror_<version>_amd64.deb
# (the OBS filter, a package of its own), build/package/bandmirror-ofx_<version>_amd64.deb (the
# OpenFX bundle in /usr/OFX/Plugins), build/package/gimp-band-mirror_<version>_amd64.deb (the GEGL
# operation and the GIMP plug-in) and build/package/bandmirror-windows-x64.zip (the frei0r
# filter and the OpenFX bundle).
package: setup ## build/package/: the frei0r, OBS, OpenFX and GIMP Debian packages and the Windows x64 zip
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target deb deb-obs deb-ofx deb-gimp
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS) --target bandmirror ofx_bundle
	cpack --config build/win64/CPackConfig.cmake
	rm -rf build/package/_CPack_Packages

# The .deb on a fresh Debian 12 (a throwaway debootstrap root under build/): apt installs it, the
# hosts and editors find the effect with nothing set, apt removes it without a trace. Root and a
# Debian mirror.
package-install-check: package ## the .deb on a throwaway Debian 12 root (root, a Debian mirror, 2 GB)
	cmake --build --preset native -j $(JOBS) --target clip_check
	scripts/deb-install-check.sh build/package/bandmirror-frei0r_$$(sed -n 's/^project(mirror VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)_$$(dpkg --print-architecture).deb \
	  build/native/tests/editors/clip_check

# bandmirror.so where ffmpeg, GStreamer and MLT look for frei0r filters of one user, and the
# effect's description where Kdenlive looks for effects of one user.
FREI0R_LIB ?= $(HOME)/.frei0r-1/lib
KDENLIVE_EFFECTS ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/kdenlive/effects
install-frei0r: setup ## bandmirror.so and Kdenlive's description for your user (FREI0R_LIB, KDENLIVE_EFFECTS)
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target bandmirror
	$(MAKE) --no-print-directory install-frei0r-files

# What install-frei0r copies once the filter is built.
install-frei0r-files: ## what install-frei0r copies, once the filter is built
	install -D -m 644 build/native/frei0r/bandmirror/bandmirror.so $(FREI0R_LIB)/bandmirror.so
	install -D -m 644 frei0r/editors/kdenlive/frei0r_bandmirror.xml $(KDENLIVE_EFFECTS)/frei0r_bandmirror.xml

# The OBS Studio filter for one user, where OBS looks for a user's plug-ins: band-mirror.so in
# bin/64bit and the effect and the locale in data. BUILD is the native build tree.
BUILD ?= build/native
OBS_USER_PLUGIN ?= $(HOME)/.config/obs-studio/plugins/band-mirror
install-obs: setup ## the OBS filter for your user, in ~/.config/obs-studio/plugins/band-mirror (OBS_USER_PLUGIN)
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target band-mirror
	$(MAKE) --no-print-directory install-obs-files

# What install-obs copies once the filter is built. OBS loads a user's plug-ins and the
# system's alike, so with the obs-band-mirror package's copy (OBS_PACKAGE_PLUGIN) there too it
# loads the filter twice: that is said, and how to keep one.
OBS_PACKAGE_PLUGIN ?= /usr/lib/$(shell gcc -print-multiarch)/obs-plugins/band-mirror.so
install-obs-files: ## what install-obs copies, once the filter is built
	install -D -m 644 $(BUILD)/obs/bin/band-mirror.so $(OBS_USER_PLUGIN)/bin/64bit/band-mirror.so
	install -D -m 644 obs/data/band-mirror.effect $(OBS_USER_PLUGIN)/data/band-mirror.effect
	install -D -m 644 obs/data/locale/en-US.ini $(OBS_USER_PLUGIN)/data/locale/en-US.ini
	install -D -m 644 obs/data/locale/zh-TW.ini $(OBS_USER_PLUGIN)/data/locale/zh-TW.ini
	@if [ -e "$(OBS_PACKAGE_PLUGIN)" ]; then \
	  echo "warning: the obs-band-mirror package is installed too ($(OBS_PACKAGE_PLUGIN)): OBS loads the filter twice" >&2; \
	  echo "  (\"Duplicate library?\" in its log). Keep one: make uninstall-obs, or apt remove obs-band-mirror." >&2; fi

uninstall-obs: ## removes what install-obs put in (OBS_USER_PLUGIN); the package's copy stays
	rm -rf "$(OBS_USER_PLUGIN)"

# The GEGL operation and the GIMP 2.10 plug-in for one user: band-mirror.so where GEGL looks for
# a user's modules (GLib's user data folder, XDG_DATA_HOME), and the plug-in in a folder of its
# own where GIMP 2.10 looks for a user's (GLib's user config folder, XDG_CONFIG_HOME, unless
# GIMP2_DIRECTORY names GIMP's folder). BUILD is the native build tree.
GEGL_USER_PLUG_INS ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/gegl-0.4/plug-ins
GIMP_USER_PLUG_IN ?= $(or $(GIMP2_DIRECTORY),$(or $(XDG_CONFIG_HOME),$(HOME)/.config)/GIMP/2.10)/plug-ins/band-mirror
install-gimp: setup ## the GEGL operation and the GIMP plug-in for your user (GEGL_USER_PLUG_INS, GIMP_USER_PLUG_IN)
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target band-mirror-gegl band-mirror-gimp
	$(MAKE) --no-print-directory install-gimp-files

# What install-gimp copies once both are built.
install-gimp-files: ## what install-gimp copies, once the operation and the plug-in are built
	install -D -m 644 $(BUILD)/gimp/gegl/band-mirror.so $(GEGL_USER_PLUG_INS)/band-mirror.so
	install -D -m 755 $(BUILD)/gimp/plug-ins/band-mirror/band-mirror $(GIMP_USER_PLUG_IN)/band-mirror

uninstall-gimp: ## removes what install-gimp put in
	rm -f $(GEGL_USER_PLUG_INS)/band-mirror.so $(GIMP_USER_PLUG_IN)/band-mirror
	if [ -d $(GIMP_USER_PLUG_IN) ]; then rmdir $(GIMP_USER_PLUG_IN); fi

# Shotcut's filter folder and Flowblade's entry, into the editors' own package folders (as
# root), or under DESTDIR, or into the folders given. Shotcut reads filters only beside its
# program and Flowblade only its one filters.xml: neither has a folder for a user. An editor
# whose folder is not there is skipped, with a line saying so. Running it again changes nothing.
PREFIX ?= /usr
SHOTCUT_FILTERS ?= $(DESTDIR)$(PREFIX)/share/shotcut/qml/filters
FLOWBLADE_FILTERS_XML ?= $(DESTDIR)$(PREFIX)/share/flowblade/Flowblade/res/filters/filters.xml
SHOTCUT_FILES = frei0r/editors/shotcut/bandmirror/meta.qml frei0r/editors/shotcut/bandmirror/ui.qml
install-editors: ## as root: Shotcut's filter folder and Flowblade's entry beside the editors
	@if [ -d "$(SHOTCUT_FILTERS)" ]; then \
	  install -d "$(SHOTCUT_FILTERS)/bandmirror" && install -m 644 $(SHOTCUT_FILES) "$(SHOTCUT_FILTERS)/bandmirror/" && \
	  echo "Shotcut: $(SHOTCUT_FILTERS)/bandmirror"; \
	else echo "Shotcut: no $(SHOTCUT_FILTERS), skipped"; fi
	@if [ -f "$(FLOWBLADE_FILTERS_XML)" ]; then \
	  scripts/flowblade-entry.py add "$(FLOWBLADE_FILTERS_XML)" frei0r/editors/flowblade/bandmirror.xml && \
	  echo "Flowblade: $(FLOWBLADE_FILTERS_XML)"; \
	else echo "Flowblade: no $(FLOWBLADE_FILTERS_XML), skipped"; fi

uninstall-editors: ## as root: takes out what install-editors put in
	rm -f "$(SHOTCUT_FILTERS)/bandmirror/meta.qml" "$(SHOTCUT_FILTERS)/bandmirror/ui.qml"
	if [ -d "$(SHOTCUT_FILTERS)/bandmirror" ]; then rmdir "$(SHOTCUT_FILTERS)/bandmirror"; fi
	if [ -f "$(FLOWBLADE_FILTERS_XML)" ]; then scripts/flowblade-entry.py remove "$(FLOWBLADE_FILTERS_XML)"; fi

# A `kmxhost` command in ~/.local/bin (KMXHOST_BIN=DIR elsewhere) that runs the built kmxhost.exe
# through the tree's wine-run; the tree's Wine prefix is made here, once.
KMXHOST_BIN ?= $(HOME)/.local/bin
install-kmxhost: setup ## a kmxhost command in ~/.local/bin (KMXHOST_BIN) that runs the built kmxhost.exe
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target kmxhost
	scripts/wine-prefix.sh $(CURDIR)/build/win32/wineprefix
	WINEPREFIX=$(CURDIR)/build/win32/wineprefix wineserver -k </dev/null >/dev/null 2>&1 || true
	scripts/kmxhost-launcher.sh build/win32 $(KMXHOST_BIN)/kmxhost

uninstall-kmxhost: ## removes the kmxhost command
	rm -f $(KMXHOST_BIN)/kmxhost

# The OpenFX plug-in: BandMirror.ofx.bundle with the Linux x86-64 binary of the native build,
# the Win64 binary of the win64 build and the icon, in build/ofx/.
OFX_BUNDLE = build/ofx/BandMirror.ofx.bundle
ofx: setup ## build/ofx/BandMirror.ofx.bundle: the OpenFX plug-in for Linux x86-64 and Windows x64
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target ofx_bundle
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS) --target ofx_bundle
	scripts/ofx-bundle.sh $(OFX_BUNDLE) build/native/ofx/BandMirror.ofx.bundle build/win64/ofx/BandMirror.ofx.bundle

# The bundle's Linux part where the OpenFX hosts look: as root /usr/OFX/Plugins, the folder of
# Resolve and Natron on Linux; as a user OFX_USER_PLUGINS, which the hosts read once
# OFX_PLUGIN_PATH names it (the line to add is printed). OFX_PLUGINS overrides both.
OFX_USER_PLUGINS ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/OFX/Plugins
OFX_PLUGINS ?= $(if $(filter 0,$(shell id -u)),/usr/OFX/Plugins,$(OFX_USER_PLUGINS))
OFX_BUILT = $(BUILD)/ofx/BandMirror.ofx.bundle/Contents
OFX_INSTALLED = $(OFX_PLUGINS)/BandMirror.ofx.bundle/Contents
install-ofx: setup ## the OpenFX bundle: as root in /usr/OFX/Plugins, else in OFX_USER_PLUGINS, printing OFX_PLUGIN_PATH
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target ofx_bundle
	$(MAKE) --no-print-directory install-ofx-files

# What install-ofx copies once the bundle is built.
install-ofx-files: ## what install-ofx copies, once the bundle is built
	@[ -n "$(OFX_PLUGINS)" ] || { echo "OFX_PLUGINS is empty: name the folder to install into" >&2; exit 1; }
	install -D -m 644 $(OFX_BUILT)/Linux-x86-64/BandMirror.ofx $(OFX_INSTALLED)/Linux-x86-64/BandMirror.ofx
	install -D -m 644 $(OFX_BUILT)/Resources/org.mirrorkmx.BandMirror.png $(OFX_INSTALLED)/Resources/org.mirrorkmx.BandMirror.png
	@echo "Band Mirror: $(OFX_PLUGINS)/BandMirror.ofx.bundle"
	@if [ "$(OFX_PLUGINS)" != /usr/OFX/Plugins ]; then \
	  echo "The hosts look there once OFX_PLUGIN_PATH names it; add this line to ~/.profile:"; \
	  echo 'export OFX_PLUGIN_PATH="$(OFX_PLUGINS)$${OFX_PLUGIN_PATH:+:$$OFX_PLUGIN_PATH}"'; fi

uninstall-ofx: ## removes the bundle install-ofx put in (as root, or as the user, as installed)
	@[ -n "$(OFX_PLUGINS)" ] || { echo "OFX_PLUGINS is empty: name the folder to remove from" >&2; exit 1; }
	rm -rf "$(OFX_PLUGINS)/BandMirror.ofx.bundle"

# The plug-in's render through the project's OpenFX host against a copy of the same frame,
# per 1080p and 4K frame, 8-bit and float RGBA, rows and columns (docs/performance.md). The
# host offers BENCH_OFX_THREADS threads, 1 by default: the copy is one thread's.
BENCH_OFX_THREADS ?= 1
bench-ofx: setup ## the OpenFX plug-in against a copy of the frame, 1080p and 4K, 8-bit and float RGBA
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target ofx_bench
	mkdir -p build/bench
	build/native/bench/ofx/ofx_bench $(BENCH_ROUNDS) $(BENCH_OFX_THREADS) | tee build/bench/ofx.txt

clean: ## removes build/
	rm -rf build
