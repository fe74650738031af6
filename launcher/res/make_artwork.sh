#!/usr/bin/env bash
# Draws the launcher's bitmaps and icon with ImageMagick (run again after changing a colour):
# the 400x100 background with the progress track, the 1x7 bar, the button face and its pushed
# face (pure green corners are cut away by the window's shape), and the icon.
set -euo pipefail
cd "$(dirname "$0")"
font=$(fc-match -f '%{file}' 'NanumGothic:bold')

convert -size 400x100 gradient:'#1d3b6e-#0c1a33' \
  -fill '#0a1426' -stroke '#4f79b8' -draw 'rectangle 30,45 364,53' \
  -stroke none -fill '#e8eef8' -font "$font" -pointsize 15 -annotate +28+20 'Kelvara' \
  -fill '#7f9cc8' -pointsize 10 -annotate +300+20 'Patcher' \
  -type truecolor BMP3:background.bmp
convert -size 1x7 gradient:'#9ee7ff-#1f8fe0' -type truecolor BMP3:progress.bmp

# Outside the rounded rectangle the face is pure green.
button() {
  convert -size 45x20 gradient:"$2-$3" \
    \( -size 45x20 xc:black +antialias -fill white -draw 'roundrectangle 0,0 44,19 6,6' \) \
    -alpha off -compose copy_opacity -composite \
    -background '#00ff00' -alpha remove -alpha off \
    -fill white -font "$font" -pointsize 11 -gravity center -annotate "$4" '확인' \
    -type truecolor BMP3:"$1"
}
button button.bmp '#4f86d6' '#23508f' +0+0
button button_down.bmp '#23508f' '#163a6b' +1+1

convert -size 32x32 xc:'#1d3b6e' -fill '#9ee7ff' -font "$font" -pointsize 26 -gravity center \
  -annotate +0+0 'K' launcher.ico
