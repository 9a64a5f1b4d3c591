# What the game's creatures draw, from the media tree itself: the play log names each creature's
# frame file and its placement (fields 12 to 16, see game/PlayLog.hpp), and a point is on the
# creature's picture where that frame's pixel under it has an alpha of 128 or more. Used with
# -v media=<media folder> -v masks=<folder for the frames' alpha, made once each with ImageMagick>.

# The alpha of a frame file as the game names it ("../media/..."), read into drawn[file, x, y].
function load_frame(file,   path, cache, cmd, token, values, field, count, n, w, i) {
  if (file in frame_w) return
  path = file; sub(/^\.\.\/media\//, "", path); path = media "/" path
  cache = file; gsub(/[^A-Za-z0-9_.]/, "_", cache); cache = masks "/" cache ".pgm"
  if ((getline token < cache) <= 0) {
    cmd = "convert '" path "' -alpha extract -depth 8 -compress none pgm:'" cache "'"
    if (system(cmd) != 0) { frame_w[file] = 0; return }
  }
  close(cache)
  # Plain PGM: "P2", width, height, the largest value, then one value a pixel, row by row.
  count = 0
  while ((getline token < cache) > 0) {
    n = split(token, values, /[ \t]+/)
    for (i = 1; i <= n; i++) if (values[i] != "") field[++count] = values[i]
  }
  close(cache)
  w = field[2] + 0
  frame_w[file] = w
  for (i = 0; i < w * field[3]; i++) if (field[5 + i] + 0 >= 128) drawn[file, i % w, int(i / w)] = 1
}

# Reads the picture of creature k from its log line (once, before draws).
function picture_of(k, line,   f) {
  split(line, f, / +/)
  pic_file[k] = f[12]; pic_left[k] = f[13]; pic_top[k] = f[14]; pic_sx[k] = f[15]; pic_sy[k] = f[16]
  pic_none[k] = f[12] == "" || f[12] == "-" || f[17] == "turned" || f[15] == 0 || f[16] == 0
  if (!pic_none[k]) load_frame(f[12])
}

# Whether creature k draws the point (px, py).
function draws(k, px, py,   lx, ly) {
  if (pic_none[k]) return 0
  lx = (px - pic_left[k]) / pic_sx[k]; ly = (py - pic_top[k]) / pic_sy[k]
  if (lx < 0 || ly < 0) return 0
  return ((pic_file[k], int(lx), int(ly)) in drawn)
}
