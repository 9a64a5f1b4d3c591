# Reads the creature lines of one step of the game's play log and prints "x y front back" for the
# pair of creatures that overlap most: front and back name them by the depth rule (the larger depth
# key is drawn in front), and x y is a point inside both colour sensors (at least `minslack` pixels
# inside each) that lies nearer the back one's centre, so that only the depth rule, not the
# nearest centre, picks the front one. Prints nothing when no pair overlaps that much.
$3 == "creature" { n++; id[n] = $4; x[n] = $7; y[n] = $8; r[n] = $9; depth[n] = $10 }
END {
  best = -1
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) {
    if (depth[i] == depth[j]) continue
    f = depth[i] > depth[j] ? i : j; b = f == i ? j : i
    dx = x[b] - x[f]; dy = y[b] - y[f]; d = sqrt(dx * dx + dy * dy)
    # Six tenths of the way from the front centre to the back one.
    slack = r[f] - 0.6 * d
    if (r[b] - 0.4 * d < slack) slack = r[b] - 0.4 * d
    if (d < 4 || slack < minslack) continue
    if (slack > best) {
      best = slack; px = x[f] + 0.6 * dx; py = y[f] + 0.6 * dy; front = id[f]; back = id[b]
    }
  }
  if (best >= 0) printf "%d %d %s %s\n", px, py, front, back
}
