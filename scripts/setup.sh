#!/usr/bin/env bash
# Installs what building, running and testing Noxa need on Debian 12, as root.
# Idempotent and quick when everything is already there: apt is only called
# for packages that dpkg does not report as installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-declarative-dev qt6-websockets-dev qt6-svg-dev qt6-5compat-dev
  qt6-shadertools-dev qt6-httpserver-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  qcoro-qt6-dev qtkeychain-qt6-dev libmpv-dev libqt6sql6-sqlite libspdlog-dev
  nlohmann-json3-dev libsimdjson-dev libprotobuf-dev protobuf-compiler zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri fonts-noto-cjk fonts-noto-color-emoji
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qt5compat-graphicaleffects qml6-module-qtquick-shapes qml6-module-qttest
  qml6-module-qtqml qml6-module-qtquick-dialogs qml6-module-qt-labs-platform
  qml6-module-qt-labs-folderlistmodel qt6-declarative-dev-tools
  qt6-multimedia-dev qml6-module-qtmultimedia
  ffmpeg gnome-keyring dbus dbus-x11 imagemagick x11-apps qt6-translations-l10n openbox xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
