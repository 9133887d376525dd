# Steps that test.sh and play.sh share. Sourced with the project's root as the working directory.

say() { printf '\n== %s\n' "$*"; }

install_missing_packages() {
    if ! command -v dpkg-query >/dev/null; then
        say "This is not Debian: install what packages.txt names by hand"
        return
    fi
    local package missing=()
    for package in $(grep -v '^#' packages.txt); do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    say "Installing ${missing[*]}"
    local as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]: every target when none is named. Warnings are errors in CI.
build() {
    local preset=$1 werror=OFF
    shift
    [[ -n ${CI:-} ]] && werror=ON
    say "Building ($preset)"
    cmake --preset "$preset" -DSOLLERAND_WERROR=$werror --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" --target "${@:-all}"
}
