#!/usr/bin/env bash
# Installs the missing ones of the packages in scripts/packages.txt and of those named as
# arguments (with sudo when not root). While another package manager holds apt's or dpkg's lock
# (unattended upgrades do on desktops), it waits for it, up to LOCK_WAIT seconds (300).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lock_wait=${LOCK_WAIT:-300}

wanted=$(grep -v '^\s*#' "$root/scripts/packages.txt" | grep -v '^\s*$')
missing=()
for package in $wanted "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# Runs apt-get, again every few seconds while it fails on a lock, until lock_wait has passed.
# DPkg::Lock::Timeout covers only dpkg's lock, not those of the package lists and the download
# cache; apt names the lock file in its message, in any language.
locks='/var/lib/apt/lists/lock|/var/cache/apt/archives/lock|/var/lib/dpkg/lock'
apt_get() {
    local deadline=$((SECONDS + lock_wait)) told=
    while true; do
        local status=0
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq \
            -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$errors" || status=$?
        if [ $status -eq 0 ] || [ $SECONDS -ge $deadline ] || ! grep -qE "$locks" "$errors"; then
            cat "$errors" >&2
            return $status
        fi
        [ -n "$told" ] || echo "Another package manager is running; waiting for it to finish..."
        told=yes
        sleep 5
    done
}

minutes=$(((lock_wait + 59) / 60))
echo "Installing ${missing[*]} (waiting up to $minutes minutes for any other package manager" \
    "to finish first)."
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
