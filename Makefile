# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# CI builds with WERROR=ON: a new warning fails the build there.
WERROR ?= OFF
EXAMPLE ?= examples/gemeinsame-kategorien.txt

.PHONY: all deps configure build web test test-quick run run-cli screenshot bench package package-check clean check-sanitize fuzz fuzz-tables golden

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DRATEMARK_BUILD_APP=ON -DRATEMARK_BUILD_BENCH=ON \
	  -DRATEMARK_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The web page alone: build/web, a folder to open from disk or put on any web server.
web: configure
	cmake --build $(BUILD_DIR) --target web -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Everything but the cases labelled slow (large data texts, adversarial inputs).
test-quick: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE slow

# Rewrites tests/golden/ from today's engine: only after a deliberate change of the report,
# and review `git diff tests/golden` before committing.
golden: build
	RATEMARK_UPDATE_GOLDEN=1 $(BUILD_DIR)/golden_tests --gtest_brief=1
	RATEMARK_UPDATE_GOLDEN=1 $(BUILD_DIR)/methods_tests --gtest_brief=1 --gtest_filter='Studies/*'

# The desktop program with an example open.
run: build
	$(BUILD_DIR)/ratemark $(EXAMPLE)

run-cli: build
	$(BUILD_DIR)/ratemark-cli --print $(EXAMPLE)

# The engine under Google Benchmark, the whole command-line process timed (also on
# crowd-scale tables), the Python package against it, the web page, and the desktop program's
# Compute and keystroke where it is built. Last, the Python and R packages installed from
# their sources as users install them (pip, R CMD INSTALL), each compiling the engine once
# more, and their tests.
bench: build
	$(BUILD_DIR)/ratemark-bench
	$(BUILD_DIR)/ratemark-bootstrap-bench
	$(BUILD_DIR)/ratemark-weighted-bench
	$(BUILD_DIR)/ratemark-reader-bench
	bench/time-cli.sh $(BUILD_DIR)
	PYTHONPATH=$(abspath $(BUILD_DIR))/python3-ratemark /usr/bin/python3 bench/python-bench.py $(BUILD_DIR)
	node web/tests/web_bench.js $(BUILD_DIR)/web $(BUILD_DIR)/ratemark-bench-data
	bench/time-scale.sh $(BUILD_DIR)
	@if [ -x $(BUILD_DIR)/ratemark-gui-bench ]; then \
		QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/ratemark-gui-bench; fi
	scripts/test-source-packages.sh $(BUILD_DIR)

# ratemark and python3-ratemark: the Python module of the test suite, built here where the
# suite was left out.
package: build
	cmake --build $(BUILD_DIR) --target ratemark_python_module -j $(JOBS)
	cd $(BUILD_DIR) && cpack -G DEB

# Checks the package with lintian and the AppStream validator, then installs it into this
# machine with apt-get: for CI and throw-away machines. The checkers are installed here, not by
# `make deps`, so that building and testing need none of them.
package-check: build
	@./scripts/install-deps.sh lintian appstream man-db
	./scripts/check-package.sh $(BUILD_DIR)

# docs/screenshot.png: the desktop program after a Compute, under a virtual display.
screenshot: build
	BUILD_DIR=$(BUILD_DIR) EXAMPLE=$(EXAMPLE) ./scripts/screenshot.sh

clean:
	rm -rf $(BUILD_DIR)

# Engine, command-line program and their tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer; the suite must run without a single report. Line tables only
# (-g1): reports name file and line at a fraction of full debug information's cost. Left out:
# the benchmark programs (never run here), the tests labelled slow (megabytes of the same inputs
# whose small forms and the fuzz corpora run here, at many times their cost) and, unless
# SANITIZE_APP=ON, the desktop program: a second build of it and its tests under the sanitizers
# does not fit into CI's time beside the packages and the web page. The web page is left out
# too: its WebAssembly has no sanitizers, and the normal build has built and tested it.
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS := -O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZE_APP ?= OFF
# ASan's instrumentation misleads GCC's maybe-uninitialized analysis (false alarms inside
# <regex>); the normal build keeps that warning.
SANITIZE_WARNINGS := -Wno-maybe-uninitialized

check-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Sanitize -DRATEMARK_BUILD_APP=$(SANITIZE_APP) \
	  -DRATEMARK_BUILD_BENCH=OFF -DRATEMARK_TEST_PACKAGES=OFF \
	  -DRATEMARK_BUILD_WEB=OFF \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS) $(SANITIZE_WARNINGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE slow

# libFuzzer on the engine for SECONDS seconds. Inputs that crash, hang or run out of memory
# land in fuzz/regressions/, which the test suite replays; commit them with their fix.
SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
FUZZ_FLAGS := -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

fuzz:
	@./scripts/install-deps.sh clang libclang-rt-14-dev
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DRATEMARK_BUILD_TESTS=OFF -DRATEMARK_BUILD_BENCH=OFF -DRATEMARK_BUILD_WEB=OFF -DRATEMARK_BUILD_FUZZER=ON \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target engine_fuzzer study_fuzzer
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/study-corpus
	$(FUZZ_DIR)/engine_fuzzer $(FUZZ_DIR)/corpus fuzz/corpus -dict=fuzz/data_text.dict \
	  -max_total_time=$(SECONDS) -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=fuzz/regressions/ -print_final_stats=1
	$(FUZZ_DIR)/study_fuzzer $(FUZZ_DIR)/study-corpus fuzz/study-corpus \
	  -max_total_time=$(SECONDS) -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=fuzz/study-regressions/ -print_final_stats=1

# The same for the table files' readers (workbooks, statistics files, annotation exports);
# findings land in fuzz/table-regressions/, which reader_tests replays.
fuzz-tables:
	@./scripts/install-deps.sh clang libclang-rt-14-dev
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DRATEMARK_BUILD_TESTS=OFF -DRATEMARK_BUILD_BENCH=OFF -DRATEMARK_BUILD_WEB=OFF -DRATEMARK_BUILD_FUZZER=ON \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target table_fuzzer
	mkdir -p $(FUZZ_DIR)/table-corpus
	$(FUZZ_DIR)/table_fuzzer $(FUZZ_DIR)/table-corpus fuzz/table-corpus \
	  -max_total_time=$(SECONDS) -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=fuzz/table-regressions/ -print_final_stats=1
