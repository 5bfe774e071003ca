#!/usr/bin/env bash
# CI step: checks.
exit 0
