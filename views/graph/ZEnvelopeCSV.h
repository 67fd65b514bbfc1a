#pragma once

// The "Export CSV" and "Import CSV" actions of the envelope graph menu: the points of the
// layer's envelope to and from a text file of "x;y" lines. An import reads the whole file aside
// and replaces (or, with "Replace" off, joins) the points in one step; a failure shows its
// message and leaves the envelope as it was.
//
// Threads: [main thread]

#include <cstdint>

class ZControl;
class ZEnvelopeGraph;
class ZStream;

// False when cancelled or failed (the failure shown over parent).
bool ExportEnvelopeCSV(ZControl* parent, ZEnvelopeGraph& layer);
// The number of points imported, or -1 when cancelled or failed.
int32_t ImportEnvelopeCSV(ZControl* parent, ZEnvelopeGraph& layer);
// The import's step after the file window: the whole stream read aside, then swapped in;
// throws what the stream throws, with the envelope unchanged.
int32_t ImportEnvelopeCSV(ZStream& in, ZEnvelopeGraph& layer, bool replace);
