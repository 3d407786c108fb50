# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/gemeinsame-kategorien.txt

.PHONY: all deps configure build test run run-cli screenshot bench package package-check clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DRATEMARK_BUILD_APP=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The desktop program with an example open.
run: build
	$(BUILD_DIR)/ratemark $(EXAMPLE)

run-cli: build
	$(BUILD_DIR)/ratemark-cli --print $(EXAMPLE)

# The engine under Google Benchmark, the whole command-line process timed, and the desktop
# program's Compute and keystroke where it is built.
bench: build
	$(BUILD_DIR)/ratemark-bench
	bench/time-cli.sh $(BUILD_DIR)
	@if [ -x $(BUILD_DIR)/ratemark-gui-bench ]; then \
		QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/ratemark-gui-bench; fi

package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Installs the package into this machine with apt-get: for CI and throw-away machines.
package-check: build
	./scripts/check-package.sh $(BUILD_DIR)

# docs/screenshot.png: the desktop program after a Compute, under a virtual display.
screenshot: build
	BUILD_DIR=$(BUILD_DIR) EXAMPLE=$(EXAMPLE) ./scripts/screenshot.sh

clean:
	rm -rf $(BUILD_DIR)
