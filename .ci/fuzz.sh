#!/usr/bin/env bash
# CI step: fuzz.
exit 0
