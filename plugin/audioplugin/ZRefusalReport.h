#pragma once
// The report of a setting the instance's memory budget refused, for a refusal that leaves its
// part not running at any value of the setting, so that the report says what happens instead
// of naming a value it runs at.

class ZAudioPlugin;
class ZParameter;
class ZString;

// [set-up] Tells plugin's load report and the log that setting was refused at wanted (its
// text) for want of memory for use ("its settings"), its module named as the product's list
// shows it; outcome says what follows ("it is off").
void ZReportRefusal(ZAudioPlugin& plugin, const ZParameter& setting, const ZString& wanted,
                    const ZString& use, const ZString& outcome);
