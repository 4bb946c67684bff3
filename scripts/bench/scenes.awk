# The show's scenes as the counters' reports name them (the scene marks of
# src/script/show.cpp): scene s of `scenes` plays from from[s] to to[s]
# seconds, the last one to the end. at(frame) names a frame with its time;
# the script that reads this sets fps. Put before a report's own program:
#   awk -v fps=60 "$(< scripts/bench/scenes.awk)"'...' COUNTS
BEGIN {
  split("0 20 45 70 95 120 135 155 180", edges, " ")
  split("Twirls|Wobbles and credits|Scroller and zoomrotator|First swarm|Ripples and text scrollers|Second zoomrotator|3D plane|Second swarm and wobbles|Closing pictures", names, "|")
  scenes = 9
  for (s = 1; s <= scenes; s++) { from[s] = edges[s]; to[s] = s < scenes ? edges[s + 1] : 1e9 }
}
function at(frame) { return sprintf("frame %d, %.3f s", frame, int(frame * 1000 / fps) / 1000) }
