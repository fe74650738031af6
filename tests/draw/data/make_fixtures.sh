#!/bin/sh
# Remakes the picture fixtures of the drawing tests with ImageMagick; every colour is exact in
# a GIF palette (+dither keeps blue 254 apart from 255).
#  keyed.gif   4x2 columns: red, pure blue (the key colour), blue 254, green
#  split.gif   5x5, split point (2,2): quadrants red (top-left), green (top-right), pure blue
#              (bottom-left), white (bottom-right); row 2 and column 2 yellow, their crossing black
#  normal.gif, pushed.gif, checked.gif, unchecked.gif   10x10 green, magenta, cyan, grey
#  thumb.gif, thumb_pushed.gif   6x10 orange, purple, with a pure-blue pixel at (0,0)
#  panel.gif, badge.gif   pictures of the demo window (below)
set -e
cd "$(dirname "$0")"
convert -size 4x2 xc:red -fill "rgb(0,0,255)" -draw "line 1,0 1,1" -fill "rgb(0,0,254)" -draw "line 2,0 2,1" \
  -fill "rgb(0,255,0)" -draw "line 3,0 3,1" +dither keyed.gif
convert -size 5x5 xc:white -fill red -draw "rectangle 0,0 1,1" -fill lime -draw "rectangle 3,0 4,1" \
  -fill "rgb(0,0,255)" -draw "rectangle 0,3 1,4" -fill yellow -draw "line 0,2 4,2" -draw "line 2,0 2,4" \
  -fill black -draw "point 2,2" split.gif
convert -size 10x10 xc:"rgb(0,160,0)" normal.gif
convert -size 10x10 xc:"rgb(200,0,200)" pushed.gif
convert -size 10x10 xc:"rgb(0,200,200)" checked.gif
convert -size 10x10 xc:"rgb(128,128,128)" unchecked.gif
convert -size 6x10 xc:"rgb(255,140,0)" -fill "rgb(0,0,255)" -draw "point 0,0" thumb.gif
convert -size 6x10 xc:"rgb(100,0,160)" -fill "rgb(0,0,255)" -draw "point 0,0" thumb_pushed.gif
# For the demo window: a rounded panel (white corners) to stretch around its middle, and a
# round badge on the pure-blue key.
convert -size 24x24 xc:white -fill "rgb(232,238,248)" -stroke "rgb(60,90,150)" -draw "roundrectangle 0,0 23,23 7,7" \
  +dither panel.gif
convert -size 16x16 xc:"rgb(0,0,255)" +antialias -fill "rgb(230,120,0)" -draw "circle 7.5,7.5 7.5,1" +dither badge.gif
