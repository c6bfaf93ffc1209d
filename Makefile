# The two set-up commands: `make run` and `make test`. Both install what is missing first.
.PHONY: all bootstrap build run test package format clean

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

# A .deb for Debian and Ubuntu, written to build/packages.
package: build
	@cmake --build --preset default --target package

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
