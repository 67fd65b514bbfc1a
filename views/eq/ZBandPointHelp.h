#pragma once
// The help texts of the band point layers: the four gestures every point layer offers, and the
// right-button text of the layers whose points are bands with a type.

class ZString;
class ZXMLItem;

// Appends the four "controlitem" texts.
void StoreBandPointHelp(ZXMLItem& node);
// Appends the band-type "controlitem" text.
void StoreBandTypeHelp(ZXMLItem& node);
// "Q 0.71": the width label of a Q.
ZString FormatQLabel(double q);
