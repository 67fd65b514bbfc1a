#include "views/graph/ZEnvelopeCSV.h"

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZStringFormatter.h"
#include "dsp/curves/ZEnvelope.h"
#include "gui/ZMessageBoxes.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZFileChooser.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphPointSources.h"

namespace {

ZFileRequest CSVRequest(bool save) {
  ZFileRequest request;
  request.name = ZString("ImportCSV");
  request.title = save ? ZString("Export a CSV file") : ZString("Import a CSV file");
  request.save = save;
  request.filterName = ZString("CSV files");
  request.filterExtensions = save ? ZString("csv") : ZString("csv;txt");
  return request;
}

void ShowError(ZControl* parent, const ZException& exception) {
  if (ZMessageBoxes* boxes = ZMessageBoxes::Installed()) boxes->ShowError(parent, exception.GetMessage());
}

}  // namespace

bool ExportEnvelopeCSV(ZControl* parent, ZEnvelopeGraph& layer) {
  ZString path;
  if (layer.Envelope == nullptr || !ZFileChooser::Ask(parent, CSVRequest(true), path)) return false;
  try {
    ZFileStream file(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
    WriteCSVPoints(*layer.Envelope, file);
    file.Close();  // a failing last write-back is shown like any other
    return true;
  } catch (const ZException& exception) {
    ShowError(parent, exception);
    return false;
  }
}

int32_t ImportEnvelopeCSV(ZStream& in, ZEnvelopeGraph& layer, bool replace) {
  ZEnvelope aside;
  PrepareAside(*layer.Envelope, !replace, aside);
  const int32_t count = ReadCSVPoints(in, aside);
  ReplaceEnvelopePoints(*layer.Envelope, aside, &layer);
  return count;
}

int32_t ImportEnvelopeCSV(ZControl* parent, ZEnvelopeGraph& layer) {
  ZEnvelope* target = layer.Envelope;
  if (target == nullptr) return -1;
  ZFileRequest request = CSVRequest(false);
  bool replace = true;
  request.option = &replace;
  request.optionName = ZString("Replace");
  request.optionCaption = ZString("Replace existing points");
  request.optionHelp = ZString(
      "<name>Replace existing points</name> option makes the import replace the existing points. "
      "If you switch this off, the new points will be added to the current set of points.");
  ZString path;
  if (!ZFileChooser::Ask(parent, request, path)) return -1;
  int32_t count = 0;
  try {
    // Read whole before anything changes: a line that fails midway loses no point.
    ZFileStream file(path, ZFileStream::kRead);
    count = ImportEnvelopeCSV(file, layer, replace);
  } catch (const ZException& exception) {
    ShowError(parent, exception);
    return -1;
  }
  if (layer.Editor != nullptr) layer.Editor->Invalidate();
  if (ZMessageBoxes* boxes = ZMessageBoxes::Installed())
    boxes->ShowInformation(
        parent,
        ZStringFormatter(ZString("{0} points have been imported.")).AppendInt(count).GetOutput(),
        ZString());
  return count;
}
