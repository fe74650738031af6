#!/usr/bin/env bash
# Draws the auto-login component's skin pictures (GIF, resource type GIFIMG) and its tree bitmaps
# (16 x 17, 24-bit BMP) with ImageMagick, into autologin/res/images and autologin/res/tree.
# The results are committed: the build never runs this. Run it again after changing a picture:
#   tools/art/make_component_art.sh
#
# The open panel's body is drawn by a split stretch at (100, 22): the 160 x 100 picture keeps its
# corners, and column 100 and row 22 are repeated over what lies between. So everything right of
# column 100 stays at the same distance from the right edge at every width (the faces of the three
# top buttons at W-53, W-36, W-19 and the right side of the tree frame), everything below row 22 at
# the same distance from the bottom (the tree frame's bottom, the info field), and column 100 and
# row 22 carry nothing but plain bands (strip gradient, frame sides, tree background).
#
# Pixels of pure blue (0, 0, 255) are what the drawing library leaves out of a picture, and the
# tree's image list takes the same colour as its mask; the skins must not contain it, the tree
# bitmaps have it as their background only.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
IMAGES=$ROOT/autologin/res/images
TREE=$ROOT/autologin/res/tree
FONT=/usr/share/fonts/truetype/nanum/NanumGothic.ttf
FONT_BOLD=/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf
for f in "$FONT" "$FONT_BOLD"; do [[ -f $f ]] || { echo "missing font $f (Debian package fonts-nanum)" >&2; exit 1; }; done
command -v convert >/dev/null || { echo "ImageMagick's convert is needed" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$IMAGES" "$TREE"

# Palette: the product's blue, the dialogs' background and text, the tree's background.
STRIP_TOP='#62A6E2'
STRIP_BOTTOM='#3474BA'
EDGE='#2B629F'
BODY='#F0EFEF'
TEXT='#2D2D2D'
FRAME='#9AAABD'
TREE_BACK='#E4E4E4'
INFO_BACK='#E0E0E0'

# A GIF of at most 256 colours without dithering, refusing the transparent key colour.
to_gif() {
  convert "$1" -alpha off -dither None -colors 256 "$2"
  local keyed
  keyed=$(convert "$2" -alpha off -fill white +opaque '#0000FF' -fill black -opaque '#0000FF' -negate \
    -format '%[fx:round(mean*w*h)]' info:)
  [[ $keyed == 0 ]] || { echo "$2: $keyed pixels of the key colour" >&2; exit 1; }
}

# The blue strip: W x H, a vertical gradient with a lighter first row and a dark last row.
strip() { # width height out
  convert -size "$1x$2" gradient:"$STRIP_TOP-$STRIP_BOTTOM" \
    -fill '#8EC2EE' -draw "line 0,0 $(($1 - 1)),0" \
    -fill "$EDGE" -draw "line 0,$(($2 - 1)) $(($1 - 1)),$(($2 - 1))" "$3"
}

# The key of the logo, white, in the 25 x 22 area at (3, 3) that opens the system menu.
LOGO_MVG="stroke none fill white
circle 9,10 9,5
fill '$STRIP_BOTTOM' circle 9,10 9,8
fill white rectangle 13,8.6 24.5,11.4
rectangle 19.5,10 21.5,14.2
rectangle 23,10 24.5,13"

# Glyphs of the 14 x 14 button faces, in face coordinates, drawn in white.
GLYPH_STAR="stroke none fill white polygon 7,1.8 8.5,5.2 12.1,5.5 9.4,7.9 10.2,11.5 7,9.6 3.8,11.5 4.6,7.9 1.9,5.5 5.5,5.2"
GLYPH_RESTORE="stroke white stroke-width 1.2 fill none rectangle 3.6,4.6 10.4,10.4 stroke-width 2 line 3.6,4.6 10.4,4.6"
GLYPH_MINIMISE="stroke none fill white rectangle 3.5,9 10.5,10.8"
GLYPH_CLOSE="stroke white stroke-width 1.7 stroke-linecap round line 4.2,4.2 9.8,9.8 line 9.8,4.2 4.2,9.8"

# A face drawn on the picture at (x, y): raised (normal) or pressed. Drawn 4 times larger and
# reduced, on the strip itself, so its edges blend into the strip without a key colour.
face() { # picture x y glyph pressed(0/1) out
  local pic=$1 x=$2 y=$3 glyph=$4 pressed=$5 out=$6 plate shift=0
  if [[ $pressed == 1 ]]; then
    plate="fill '#1E4F8C' fill-opacity 0.55 stroke '#173F70' stroke-opacity 0.9 stroke-width 1 roundrectangle 0.5,0.5 13.5,13.5 3,3"
    shift=1
  else
    plate="fill white fill-opacity 0.16 stroke white stroke-opacity 0.5 stroke-width 1 roundrectangle 0.5,0.5 13.5,13.5 3,3"
  fi
  convert "$pic" -crop "14x14+$x+$y" +repage -filter point -resize 400% \
    -draw "scale 4,4 push graphic-context $plate pop graphic-context translate $shift,$shift $glyph" \
    -filter box -resize 25% "$WORK/face.png"
  convert "$pic" "$WORK/face.png" -geometry "+$x+$y" -composite "$out"
}

# --- the collapsed bar, 160 x 22 ------------------------------------------------------------
strip 160 22 "$WORK/bar.png"
convert "$WORK/bar.png" -fill "$EDGE" -draw "line 0,0 0,21 line 159,0 159,21" \
  -draw "push graphic-context translate 0,1 $LOGO_MVG pop graphic-context" \
  -font "$FONT_BOLD" -pointsize 12 -fill white -annotate +31+16 'Kelvara' "$WORK/bar.png"
for item in "98 $GLYPH_STAR FAVORITY" "115 $GLYPH_RESTORE RESTORE" "132 $GLYPH_CLOSE HIDE"; do
  x=${item%% *}; rest=${item#* }; name=${rest##* }; glyph=${rest% *}
  face "$WORK/bar.png" "$x" 4 "$glyph" 0 "$WORK/bar_faces.png"
  cp "$WORK/bar_faces.png" "$WORK/bar.png"
done
for item in "98 $GLYPH_STAR FAVORITY" "115 $GLYPH_RESTORE RESTORE" "132 $GLYPH_CLOSE HIDE"; do
  x=${item%% *}; rest=${item#* }; name=${rest##* }; glyph=${rest% *}
  strip 160 22 "$WORK/plain_bar.png"
  face "$WORK/plain_bar.png" "$x" 4 "$glyph" 1 "$WORK/pressed.png"
  convert "$WORK/pressed.png" -crop "14x14+$x+4" +repage "$WORK/pressed_crop.png"
  to_gif "$WORK/pressed_crop.png" "$IMAGES/CLOSE_BTN${name}_DOWN.gif"
done
to_gif "$WORK/bar.png" "$IMAGES/CLOSE_MAIN.gif"

# --- the open panel's body, 160 x 100, stretched at (100, 22) --------------------------------
W=160; H=100
strip $W 20 "$WORK/top.png"
convert -size "${W}x$H" "xc:$BODY" "$WORK/top.png" -geometry +0+0 -composite \
  -fill "$TREE_BACK" -stroke "$FRAME" -draw "rectangle 7,20 $((W - 5)),$((H - 51))" \
  -fill "$INFO_BACK" -stroke '#C4CBD3' -draw "rectangle 2,$((H - 26)) $((W - 3)),$((H - 11))" \
  -stroke none -fill "$EDGE" -draw "line 0,0 0,$((H - 1)) line $((W - 1)),0 $((W - 1)),$((H - 1)) line 0,$((H - 1)) $((W - 1)),$((H - 1))" \
  -draw "push graphic-context translate 0,-1 $LOGO_MVG pop graphic-context" \
  -font "$FONT_BOLD" -pointsize 12 -fill white -annotate +31+14 'Kelvara' "$WORK/body.png"
for item in "53 $GLYPH_STAR" "36 $GLYPH_MINIMISE" "19 $GLYPH_CLOSE"; do
  x=$((W - ${item%% *})); glyph=${item#* }
  face "$WORK/body.png" "$x" 2 "$glyph" 0 "$WORK/body_faces.png"
  cp "$WORK/body_faces.png" "$WORK/body.png"
done
to_gif "$WORK/body.png" "$IMAGES/OPEN_FULLBODY.gif"
for item in "53 FAVORITY $GLYPH_STAR" "36 COLLAPSE $GLYPH_MINIMISE" "19 HIDE $GLYPH_CLOSE"; do
  x=$((W - ${item%% *})); rest=${item#* }; name=${rest%% *}; glyph=${rest#* }
  strip $W 20 "$WORK/plain_top.png"
  face "$WORK/plain_top.png" "$x" 2 "$glyph" 1 "$WORK/pressed.png"
  convert "$WORK/pressed.png" -crop "14x14+$x+2" +repage "$WORK/pressed_crop.png"
  to_gif "$WORK/pressed_crop.png" "$IMAGES/OPEN_BTN${name}_DOWN.gif"
done

# --- the two buttons under the tree and the bar between them ---------------------------------
# Icons of the buttons, in a 12 x 12 box.
ICON_STAR="stroke '#B8860B' stroke-width 0.8 fill '#F5C342' polygon 6,0.8 7.5,4.3 11.3,4.6 8.4,7.1 9.3,10.9 6,8.9 2.7,10.9 3.6,7.1 0.7,4.6 4.5,4.3"
ICON_FOLDER="stroke '#A87A12' stroke-width 0.8 fill '#F2C24F' path 'M 0.8,2.2 L 4.6,2.2 L 5.8,3.6 L 11.2,3.6 L 11.2,10.6 L 0.8,10.6 Z' fill '#F8DA84' rectangle 0.8,5 11.2,10.6"
button() { # width text icon pressed(0/1) out
  local w=$1 text=$2 icon=$3 pressed=$4 out=$5 top='#FFFFFF' bottom='#DDE3EA' border='#9AA8B8' shift=0
  local text_width left
  text_width=$(convert -font "$FONT" -pointsize 12 label:"$text" -format %w info:)
  left=$(((w - (12 + 2 + text_width)) / 2))
  [[ $pressed == 1 ]] && { top='#CCD8E6'; bottom='#E9EEF4'; border='#6C819B'; shift=1; }
  convert -size "$((w * 4))x72" gradient:"$top-$bottom" \
    \( -size "$((w * 4))x72" xc:black -fill white -draw "scale 4,4 roundrectangle 0.5,0.5 $((w - 1)).5,17.5 3,3" \) \
    -alpha off -compose CopyOpacity -composite -background "$BODY" -compose Over -alpha remove \
    -draw "scale 4,4 fill none stroke '$border' stroke-width 1 roundrectangle 0.5,0.5 $((w - 1)).5,17.5 3,3" \
    -draw "scale 4,4 translate $((left + shift)),$((3 + shift)) $icon" \
    -filter box -resize 25% "$WORK/button.png"
  convert "$WORK/button.png" -font "$FONT" -pointsize 12 -fill "$TEXT" -annotate "+$((left + 14 + shift))+$((13 + shift))" "$text" "$WORK/button_text.png"
  to_gif "$WORK/button_text.png" "$out"
}
button 81 '새 즐겨찾기' "$ICON_STAR" 0 "$IMAGES/OPEN_NEWFAVORITY.gif"
button 81 '새 즐겨찾기' "$ICON_STAR" 1 "$IMAGES/OPEN_NEWFAVORITY_DOWN.gif"
button 62 '새 그룹' "$ICON_FOLDER" 0 "$IMAGES/OPEN_NEWGROUP.gif"
button 62 '새 그룹' "$ICON_FOLDER" 1 "$IMAGES/OPEN_NEWGROUP_DOWN.gif"

# A groove, 3 x 21, fading out at its ends. Its first column is the key colour, left out when it is
# drawn: at the narrowest panels the groove's place overlaps the last column of the button on its
# left, whose border must stay.
convert -size 3x21 "xc:$BODY" -fill '#BCC4CE' -draw 'line 1,2 1,18' -fill white -draw 'line 2,2 2,18' \
  -fill '#D8DDE3' -draw 'point 1,1 point 1,19' "$WORK/groove.png"
to_gif "$WORK/groove.png" "$IMAGES/OPEN_MIDDLESPLITVBAR.gif"
convert "$IMAGES/OPEN_MIDDLESPLITVBAR.gif" -fill '#0000FF' -draw 'line 0,0 0,20' "$IMAGES/OPEN_MIDDLESPLITVBAR.gif"

# --- the tree's bitmaps, 16 x 17 on pure blue ---------------------------------------------
# The last row stays empty, a gap between the tree's lines. Drawn 4 times larger, reduced; edge pixels are blended with the tree's background, pixels that
# the drawing barely touches become the key colour.
tree_bitmap() { # id mvg [badge-picture +x+y]...
  local id=$1 mvg=$2
  shift 2
  convert -size 64x68 xc:none -draw "scale 4,4 $mvg" -filter box -resize 16x17\! "$WORK/icon.png"
  convert "$WORK/icon.png" -background "$TREE_BACK" -alpha remove -alpha off -type TrueColor "PNG24:$WORK/icon_flat.png"
  convert "$WORK/icon.png" -alpha extract -threshold 30% "$WORK/icon_mask.png"
  convert -size 16x17 xc:'#0000FF' \( "$WORK/icon_flat.png" "$WORK/icon_mask.png" -compose CopyOpacity -composite \) \
    -compose Over -composite "$WORK/icon_keyed.png"
  while (($#)); do
    convert "$WORK/icon_keyed.png" $1 -geometry "$2" -compose Over -composite "$WORK/icon_keyed.png"
    shift 2
  done
  convert "$WORK/icon_keyed.png" -alpha off -type TrueColor "BMP3:$TREE/$id.bmp"
}
FOLDER_BACK="stroke '#A77812' stroke-width 1 fill '#EDB83F' path 'M 1.5,3.5 L 6,3.5 L 7.5,5 L 14.5,5 L 14.5,14.5 L 1.5,14.5 Z'"
FOLDER_CLOSED="$FOLDER_BACK fill '#F7D473' rectangle 1.5,7 14.5,14.5 stroke '#FBE7A8' line 2.5,8 13.5,8"
FOLDER_OPEN="$FOLDER_BACK stroke '#9AA3AD' fill white rectangle 3.5,4.5 12.5,10 stroke '#A77812' fill '#F9DC86' polygon 3.8,8 15.6,8 13.4,14.5 1.5,14.5"
GLOBE="stroke '#245C9C' stroke-width 1 fill '#4D95DB' circle 8,8.5 8,2.3
stroke '#DCEEFC' stroke-width 0.9 fill none ellipse 8,8.5 2.7,5.9 0,360 line 2.2,8.5 13.8,8.5
stroke-width 0.7 path 'M 3.2,5.4 Q 8,6.6 12.8,5.4' path 'M 3.2,11.6 Q 8,10.4 12.8,11.6'"
SERVER="stroke '#56616E' stroke-width 1 fill '#DCE2E8' roundrectangle 3.5,1.5 12.5,15 1.5,1.5
stroke '#8C97A4' line 5.5,4.5 10.5,4.5 line 5.5,6.5 10.5,6.5 line 5.5,8.5 10.5,8.5
stroke '#1F7A30' stroke-width 0.6 fill '#3DBE4E' circle 10.1,12.5 10.1,11.3"
# The badges are too small to draw and reduce: they are set pixel by pixel (D outline, G gold,
# S shackle, K keyhole, . the picture below).
LOCK_PIXELS=(
  '..SSS..'
  '.S...S.'
  '.S...S.'
  'DDDDDDD'
  'DGGKGGD'
  'DGGKGGD'
  'DDDDDDD')
KEY_PIXELS=(
  '.DDD......'
  'DGGGDDDDDD'
  'DG.GGGGGGD'
  'DGGGDDGDGD'
  '.DDD..D.D.')
badge() { # out rows...
  local out=$1; shift
  {
    echo '/* XPM */'
    echo 'static char *badge[] = {'
    echo "\"${#1} $# 5 1\","
    echo '". c None", "D c #7A5A06", "G c #F2C230", "S c #3F3F3F", "K c #4A3604",'
    local row
    for row in "$@"; do echo "\"$row\","; done
    echo '};'
  } >"$WORK/badge.xpm"
  convert "$WORK/badge.xpm" "$out"
}
badge "$WORK/lock.png" "${LOCK_PIXELS[@]}"
badge "$WORK/key.png" "${KEY_PIXELS[@]}"
LOCK="$WORK/lock.png +9+9"
KEY="$WORK/key.png +0+10"
PLACEHOLDER="stroke '#A6A6A6' stroke-width 1 stroke-dasharray 1,1 fill none rectangle 4.5,2.5 11.5,14.5"
tree_bitmap 22013 "$PLACEHOLDER"
tree_bitmap 22010 "$FOLDER_CLOSED"
tree_bitmap 22012 "$FOLDER_OPEN"
tree_bitmap 22021 "$GLOBE"
tree_bitmap 22019 "$GLOBE" $LOCK
tree_bitmap 22020 "$SERVER"
tree_bitmap 22024 "$GLOBE" $KEY
tree_bitmap 22022 "$GLOBE" $LOCK $KEY
tree_bitmap 22023 "$SERVER" $KEY
echo "component art written to $IMAGES and $TREE"
