#pragma once
// The drawn glyphs of the library's dialogs: the dialog glyphs (0 OK, 1
// Cancel, 2 No, 3 add, 4 delete, 5 save, 6 open, 7 refresh, 8 period), the
// zoom glyphs (0 in, 1 out, 2 fit, 3 actual size) and the funnel drop-down's
// tool-bar glyphs (0 condition, 1 clear), each 16 x 16.
class TrImageList;

void FillDialogImages(TrImageList& list);
void FillZoomImages(TrImageList& list);
void FillFilterToolImages(TrImageList& list);
