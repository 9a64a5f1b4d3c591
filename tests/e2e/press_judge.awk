# Judges one press of the play log as the game must: given the press's "candidate" lines (every
# takeable creature near it, as the press found them) and its "press" line, prints
#   "<expected ID or none> <pictures under the pointer> <circles under it> <lifted ID or none>"
# where the expected creature is the one whose picture is drawn under the pointer (see
# pictures.awk), the one in front (the larger depth key) where several are, the nearer sensing
# point between equal depths; on no picture, the one whose colour sensor's circle holds the point
# with its centre nearest. Run as awk -v media=... -v masks=... -f pictures.awk -f press_judge.awk.
$3 == "candidate" { n++; picture_of(n, $0); x[n] = $7; y[n] = $8; r[n] = $9; depth[n] = $10; id[n] = $4 }
$3 == "press" { px = $4; py = $5; lifted = $9 }
END {
  best = 0; covering = 0; circles = 0
  for (i = 1; i <= n; i++) {
    d = (x[i] - px) ^ 2 + (y[i] - py) ^ 2
    if (d <= r[i] ^ 2) circles++
    if (!draws(i, px, py)) continue
    covering++
    if (best == 0 || depth[i] > depth[best] || (depth[i] == depth[best] && d < bestd)) { best = i; bestd = d }
  }
  if (best == 0)
    for (i = 1; i <= n; i++) {
      d = (x[i] - px) ^ 2 + (y[i] - py) ^ 2
      if (d <= r[i] ^ 2 && (best == 0 || d < bestd)) { best = i; bestd = d }
    }
  printf "%s %d %d %s\n", best == 0 ? "none" : id[best], covering, circles, lifted
}
