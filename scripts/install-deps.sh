#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    libbullet-dev nlohmann-json3-dev libssl-dev libpugixml-dev libglm-dev
    libsdl2-dev libimgui-dev libgl-dev libcxxopts-dev libtinygltf-dev
    python3 python3-jsonschema
    # Only to redraw the models (scripts/make_models.py).
    python3-numpy
    clang libclang-rt-14-dev
    libepoxy-dev libstb-dev fonts-dejavu-core
    # The window tests draw with Mesa's software OpenGL on a virtual X display.
    xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
