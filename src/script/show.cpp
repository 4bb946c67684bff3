// The show's script: eleven tracks, played in this order, so each track is
// one layer above the ones before it.
#include "script/show.h"

#include "core/profiler.h"

namespace {

constexpr TimelineEntry END = {END_OF_TRACK, 0, 0, nullptr, nullptr, nullptr, -1, -1, -1, nullptr, 0};

TimelineEntry track0[] = {END};
TimelineEntry track1[] = {END};
TimelineEntry track2[] = {END};
TimelineEntry track3[] = {END};
TimelineEntry track4[] = {END};
TimelineEntry track5[] = {END};
TimelineEntry track6[] = {END};
TimelineEntry track7[] = {END};
TimelineEntry track8[] = {END};
TimelineEntry track9[] = {END};
TimelineEntry track10[] = {END};

TimelineEntry* show_cursors[SHOW_TRACKS + 1] = {
    track0, track1, track2, track3, track4, track5, track6, track7, track8, track9, track10, nullptr,
};

}  // namespace

TrackList show_track_list() { return show_cursors; }

void prepare_show() {}
