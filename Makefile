# The two set-up commands: `make run` and `make test`. Everything else is for developers.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
EXAMPLE ?= examples/umsatz_2024.csv
# The revision the benchmarks measure today's build against: the last commit of the previous wave.
BASELINE ?= 36084a7

.PHONY: deps deps-run build build-asan run test test-fast bench bench-compare fuzz fuzz-build format clean deps-windows \
	windows test-windows dist

# `make run` needs only the compilers and the libraries of the program and its dashboard; the
# tests, fuzzing and benchmarks add theirs.
deps-run:
	@bash scripts/install-deps --run

deps:
	@bash scripts/install-deps

# One Release tree for the program and the plain test run. `make run` configures it without the
# tests (their packages may not be there yet); `make test` switches them on, which reuses
# everything already built.
RELEASE_CONFIG = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON

build: deps
	@grep -qs '^ORVANTA_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || $(RELEASE_CONFIG) -DORVANTA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Builds only the program, its dashboard module and its images, then converts the bundled example
# (without revealing it), or the files given in ARGS.
run: deps-run
	@test -f $(BUILD)/build.ninja || $(RELEASE_CONFIG) -DORVANTA_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target orvanta
ifeq ($(strip $(ARGS)),)
	$(BUILD)/orvanta --no-open $(EXAMPLE)
	@echo "Workbook written: $(EXAMPLE:.csv=.xlsx)"
else
	$(BUILD)/orvanta $(ARGS)
endif

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test: build build-asan fuzz-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	FUZZ_SECONDS=5 bash fuzz/run

# The Windows program, cross-compiled with MinGW-w64 and linked statically:
# $(WINDOWS_BUILD)/orvanta.exe with its images beside it.
deps-windows:
	@bash scripts/install-deps --windows

$(WINDOWS_BUILD)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

windows: deps-windows $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target orvanta

# The Windows build's unit and command-line tests, run under Wine.
test-windows: windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	JOBS=$(JOBS) bash scripts/test-windows $(WINDOWS_BUILD)

# Portable bundles in dist/: a Linux .tar.gz and a Windows .zip of the program folder.
dist: build windows
	bash scripts/make-dist $(BUILD) $(WINDOWS_BUILD)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DORVANTA_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	BASELINE=$(BASELINE) JOBS=$(JOBS) bash bench/run

# Orvanta beside the build of revision $(BASELINE) (built in build-bench/baseline/; BASELINE=none
# leaves it out), libxlsxwriter, pandas + XlsxWriter, ssconvert and the limit proxy (installs them).
bench-compare: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DORVANTA_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	BASELINE=$(BASELINE) JOBS=$(JOBS) bash bench/compare

# The libFuzzer targets (clang), each run for FUZZ_SECONDS (default 60) after replaying its
# regression cases; `make test` runs each for a few seconds.
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_FUZZ=ON -DORVANTA_TESTS=OFF -DORVANTA_GUI=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	bash fuzz/run

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) build-bench build-fuzz dist
