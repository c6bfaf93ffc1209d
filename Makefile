# The two set-up commands: `make run` and `make test`. Both install what is missing first.
# `make test-asan` runs the C++ suite under AddressSanitizer and UndefinedBehaviorSanitizer;
# `make fuzz` runs the fuzz targets for FUZZ_SECONDS each (FUZZ_TARGETS to pick some).
.PHONY: all bootstrap build run test test-asan test-windows windows windows-installer fuzz fuzz-build bench package format clean


BUILD_DIR := build
# Compiled units are shared between checkouts of the tree in other folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
BIN := $(BUILD_DIR)/bin/Relavo
SERVICE_DATA := $(HOME)/.local/share/relavo-service

all: build

bootstrap:
	@scripts/bootstrap.sh

build: bootstrap
	@cmake --preset default -DRELAVO_STATIC_PARTS="$$(scripts/static_parts.sh $(CURDIR) | tail -1)" >/dev/null
	@cmake --build --preset default

run: build
	@scripts/run.sh

test: build fuzz-build windows-installer
	@ctest --preset default

# The Windows program: the SDK from Debian's source packages (once per machine, cached outside
# the tree), then the client cross-built into build/windows-app, the folder an installer ships.
windows: build
	@windows/build_app.sh $(CURDIR) $(BUILD_DIR)

windows-installer: windows
	@windows/installer/build_installer.sh $(BUILD_DIR)/windows-app \
	  "$$(sed -n 's/^RELAVO_PRODUCT_VERSION:STRING=//p' $(BUILD_DIR)/CMakeCache.txt)" \
	  $(BUILD_DIR)/packages/RelavoSetup.exe

# The Windows program and its installer under Wine, against the stand-in service.
test-windows: build windows-installer
	@ctest --preset default -L windows

# The benchmarks run the built program and bare Qt programs on a virtual X display with a session
# bus, as a user's copy runs on a desktop; they print figures, they assert nothing.
bench: build
	@env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- sh -c \
	  '$(CURDIR)/$(BUILD_DIR)/bench/bench_clip_list && \
	   $(CURDIR)/$(BUILD_DIR)/bench/bench_event_to_row && \
	   $(CURDIR)/$(BUILD_DIR)/bench/bench_idle_wakeups && \
	   $(CURDIR)/$(BUILD_DIR)/bench/bench_copy_to_request && \
	   $(CURDIR)/$(BUILD_DIR)/bench/bench_start_memory && \
	   $(CURDIR)/$(BUILD_DIR)/bench/bench_windows_start_memory'
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_sync_latency

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

# The fuzz targets are built by clang on their own; the tests run them briefly.
fuzz-build: bootstrap
	@fuzz/run.sh --build

FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: fuzz-build
	@fuzz/run.sh --seconds $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# A .deb for Debian and Ubuntu, written to build/packages.
package: build
	@cmake --build --preset default --target package

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
