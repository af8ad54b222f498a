// Animation clips streamed from the disc (the clip player comes with the clip work).
#pragma once

void advance_clip();
void free_clip_channels();
