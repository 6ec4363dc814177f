# Thin convenience layer over the CMake presets.
.PHONY: deps demo test test-asan build clean bench bench-readme fuzz-long

# Installs (as root) or names (otherwise) the Debian packages that are missing.
deps:
	@sh tools/deps/install.sh

# Only what the demo needs: its packages (the ones marked [demo]), and a
# build of the libraries and the demo without tests or benchmarks.
demo:
	@sh tools/deps/install.sh demo
	cmake --preset demo >/dev/null
	cmake --build --preset demo
	./build/demo/bin/qv-demo

build:
	cmake --preset default
	cmake --build --preset default

# The normal build and its tests, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of every fuzz target.
test: deps
	cmake --workflow --preset test
	cmake --workflow --preset test-asan
	cmake --workflow --preset test-fuzz

# Benchmarks with the table of ratios against the anchors (not part of test).
# Every script also keeps its rows in build/bench/results.jsonl, from which
# bench/readme_table.py writes build/bench/speed.md; `make bench-readme`
# puts that run's table into the README's Speed section.
BENCH_RESULTS = $(CURDIR)/build/bench/results.jsonl
bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	cmake --build --preset bench --target qv
	python3 bench/readme_table.py begin $(BENCH_RESULTS)
	QV_BENCH_RESULTS=$(BENCH_RESULTS) python3 bench/ratios.py build/bench/bin/qv-bench
	QV_BENCH_RESULTS=$(BENCH_RESULTS) python3 bench/bulk_lines.py build/bench/bin/qv
	QV_BENCH_RESULTS=$(BENCH_RESULTS) python3 bench/startup.py build/bench/bin/qv
	QV_BENCH_RESULTS=$(BENCH_RESULTS) python3 bench/records_jobs.py build/bench/bin/qv
	QV_BENCH_RESULTS=$(BENCH_RESULTS) /usr/bin/python3 bench/python_read.py build/bench
	QV_BENCH_RESULTS=$(BENCH_RESULTS) /usr/bin/python3 bench/python_dask.py build/bench
	python3 bench/readme_table.py table $(BENCH_RESULTS) > build/bench/speed.md
	@echo "the README's Speed table of this run: build/bench/speed.md (make bench-readme puts it in)"

bench-readme:
	python3 bench/readme_table.py readme build/bench/speed.md README.md

# Ten minutes of every fuzz target at once, with a summary (not part of test).
fuzz-long:
	cmake --workflow --preset test-fuzz
	sh fuzz/run-long.sh 600

test-asan:
	cmake --workflow --preset test-asan

clean:
	rm -rf build
