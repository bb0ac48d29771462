#!/bin/sh
# Draws the About box's picture with ImageMagick shapes only (no fonts, nothing fetched):
#   about.jpg     135 x 87 colour picture of the About box: a weather vane whose tail is a pair
#                 of quotation marks, against an evening sky.
# The program's icon is drawn at build time instead (draw_icon.cpp), at every size it is used.
# Run from anywhere; it writes next to itself. Metadata is left out so reruns give equal files.
set -eu
cd "$(dirname "$0")"

convert -size 135x87 gradient:'#2F5FA8'-'#F2C27A' \
  -fill '#FFFFFF60' -stroke none \
  -draw 'ellipse 30,22 18,6 0,360' -draw 'ellipse 44,18 12,6 0,360' \
  -draw 'ellipse 108,30 16,5 0,360' \
  -fill '#3A2E2A' -draw 'polygon 0,87 0,74 22,70 48,76 80,71 110,75 135,70 135,87' \
  -stroke '#202020' -strokewidth 3 -draw 'line 67,78 67,30' \
  -strokewidth 2 -draw 'line 55,58 79,58' -draw 'line 67,50 67,66' \
  -stroke none -fill '#202020' \
  -draw 'circle 53,58 55,58' -draw 'circle 81,58 83,58' -draw 'circle 67,48 67,46' \
  -fill '#C8102E' -stroke '#5A0010' -strokewidth 1 \
  -draw 'polygon 96,30 84,23 84,27 40,27 40,33 84,33 84,37' \
  -fill '#FFF4D6' -stroke '#5A0010' \
  -draw 'circle 30,26 34,26' -draw 'polygon 26,26 34,26 28,37 25,36' \
  -draw 'circle 42,26 46,26' -draw 'polygon 38,26 46,26 40,37 37,36' \
  -fill '#F6D24A' -stroke '#8A6A00' -draw 'circle 67,30 70,30' \
  -strip -quality 90 about.jpg
