#!/usr/bin/env bash
# CI step: bench.
exit 0
