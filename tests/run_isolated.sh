#!/usr/bin/env bash
# Runs one test process in a fresh, empty HOME so that tests never see or touch the
# developer's own settings, preset bank or Trash.
set -u
home=$(mktemp -d /tmp/v19-test-home-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR XDG_DATA_HOME
"$@"
