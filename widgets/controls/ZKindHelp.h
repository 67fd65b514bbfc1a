#pragma once
// StoreKindHelp: the two attributes that name a control's kind in its help record.

class ZXMLItem;

// The attributes "controlname" and "control" of a control's help record.
void StoreKindHelp(ZXMLItem& node, const char* name, const char* sentence);
