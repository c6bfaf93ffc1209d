# The two set-up commands: `make run` and `make test`. Both install what is missing first.
.PHONY: all bootstrap build run test bench format clean

BUILD_DIR := build
BIN := $(BUILD_DIR)/bin/Relavo
SERVICE_DATA := $(HOME)/.local/share/relavo-service

all: build

bootstrap:
	@scripts/bootstrap.sh

build: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	@scripts/run.sh

test: build
	@ctest --preset default

# The benchmarks run the built program and bare Qt programs on a virtual X display, as a user's
# copy runs; they print figures, they assert nothing.
bench: build
	@env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1920x1080x24" sh -c \
	  '$(CURDIR)/$(BUILD_DIR)/bench/bench_clip_list && \
	   $(CURDIR)/$(BUILD_DIR)/bench/bench_event_to_row && \
	   $(CURDIR)/$(BUILD_DIR)/bench/bench_idle_wakeups'
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_sync_latency

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
