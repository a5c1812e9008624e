#!/usr/bin/env bash
# Sourced by the scripts that build from Debian's source packages (scripts/windows.sh,
# bench/gpu-cost.sh). Needs root.

# apt-get source needs deb-src entries; the stock image has binary ones only. Mirror each binary
# entry as a source entry, in a file of our own.
enable_deb_src() {
    if grep -rqs --include='*.list' --include='*.sources' -E '^(deb-src|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >/etc/apt/sources.list.d/lumivale-deb-src.sources
    fi
    if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/lumivale-deb-src.list
    fi
    apt-get -o DPkg::Lock::Timeout=600 update -qq
}
