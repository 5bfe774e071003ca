#!/usr/bin/env bash
# CI step: package.
exit 0
