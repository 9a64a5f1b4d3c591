# Reads the creature lines of one step of the play log and, for the two creatures whose centres
# are nearest (less than 75 pixels apart, at different depths), prints where to press on their
# pictures (see pictures.awk), one point a line:
#   "both X Y" well inside both pictures (its neighbours drawn by both), near the middle of all
#              such pixels: the one drawn in front must be lifted;
#   "back X Y" well inside the picture behind and clear of the one in front (by the depth rule,
#              the larger depth key is drawn in front), as near the front one's centre as that
#              allows, where its colour sensor's circle reaches: the one behind must be lifted.
# A line is left out when there is no such pixel. Run as
# awk -v media=... -v masks=... -f pictures.awk -f overlap.awk.
$3 == "creature" { n++; line[n] = $0; x[n] = $7; y[n] = $8; depth[n] = $10 }

# Whether creature k draws every pixel within `reach` of (px, py), or (want 0) none of them.
function around(k, px, py, reach, want,   dx, dy) {
  for (dy = -reach; dy <= reach; dy++) for (dx = -reach; dx <= reach; dx++)
    if (draws(k, px + dx, py + dy) != want) return 0
  return 1
}

END {
  a = 0
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) {
    d = (x[i] - x[j]) ^ 2 + (y[i] - y[j]) ^ 2
    if (depth[i] != depth[j] && d < 75 * 75 && (a == 0 || d < nearest)) { a = i; b = j; nearest = d }
  }
  if (a == 0) exit
  front = depth[a] > depth[b] ? a : b; back = front == a ? b : a
  picture_of(1, line[front]); picture_of(2, line[back])
  x0 = int((x[a] < x[b] ? x[a] : x[b]) - 45); x1 = int((x[a] > x[b] ? x[a] : x[b]) + 45)
  y0 = int((y[a] < y[b] ? y[a] : y[b]) - 45); y1 = int((y[a] > y[b] ? y[a] : y[b]) + 45)
  both = 0; sbx = 0; sby = 0; bestback = -1
  for (py = y0; py <= y1; py++) for (px = x0; px <= x1; px++) {
    if (!draws(2, px, py) || !around(2, px, py, 2, 1)) continue
    if (around(1, px, py, 1, 1)) { both++; hx[both] = px; hy[both] = py; sbx += px; sby += py; continue }
    if (!around(1, px, py, 2, 0)) continue
    d = (px - x[front]) ^ 2 + (py - y[front]) ^ 2
    if (bestback < 0 || d < bestback) { bestback = d; bx = px; by = py }
  }
  if (both > 0) {
    mx = sbx / both; my = sby / both; best = -1
    for (i = 1; i <= both; i++) {
      d = (hx[i] - mx) ^ 2 + (hy[i] - my) ^ 2
      if (best < 0 || d < best) { best = d; px = hx[i]; py = hy[i] }
    }
    printf "both %d %d\n", px, py
  }
  if (bestback >= 0) printf "back %d %d\n", bx, by
}
