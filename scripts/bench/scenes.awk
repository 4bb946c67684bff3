# The stretches of the show that the counters' reports sum up, in the
# benchmark's own grouping (kept as its figures have always been given; the
# page's scene marks, src/script/show.cpp's SCENES, start some a little
# apart): stretch s of `scenes` runs from from[s] to to[s] seconds, the last
# one to the end. at(frame) names a frame with its time;
# the script that reads this sets fps. Put before a report's own program:
#   awk -v fps=60 "$(< scripts/bench/scenes.awk)"'...' COUNTS
BEGIN {
  split("0 20 45 70 95 120 135 155 180", edges, " ")
  split("Twirls|Wobbles and credits|Scroller and zoomrotator|First swarm|Ripples and text scrollers|Second zoomrotator|3D plane|Second swarm and wobbles|Closing pictures", names, "|")
  scenes = 9
  for (s = 1; s <= scenes; s++) { from[s] = edges[s]; to[s] = s < scenes ? edges[s + 1] : 1e9 }
}
function at(frame) { return sprintf("frame %d, %.3f s", frame, int(frame * 1000 / fps) / 1000) }
