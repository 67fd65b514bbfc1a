#include "hosts/vst3/ZAudioPluginVST3Adapter.h"

#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemUtilities.h"
#include "hosts/vst3/ZVST3EditorView.h"
#include "hosts/vst3/ZVST3Texts.h"
#include "platform/vst3/Vst3Messages.h"
#include "platform/vst3/Vst3Stream.h"
#include "platform/vst3/Vst3Strings.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

using namespace platform::vst3;

namespace {

constexpr ProgramListID kProgramListId = ZAudioPluginVST3Adapter::kProgramChangeId;
constexpr int32_t kProgramCount = 128;

}  // namespace

ZAudioPluginVST3Adapter::ZAudioPluginVST3Adapter(std::unique_ptr<ZAudioPlugin> plugin) {
  PendingMIDIOut.reserve(kReservedMIDIEvents);
  HandedMIDIOut.reserve(kReservedMIDIEvents);
  AttachPlugin(std::move(plugin), ZString("VST3"));
  const int32_t count = Plugin().GetHostParameterCount();
  if (count >= kMaxHostParameters) {
    // Their ids would run into the MIDI controller block, and hosts would store projects whose
    // automation lands on the wrong parameters.
    const ZString message = ZStringFormatter(ZString(
                                "The plugin has {0} host parameters; VST3 hosts can be given "
                                "at most {1}."))
                                .AppendInt(count)
                                .AppendInt(kMaxHostParameters - 1)
                                .GetOutput();
    ShowWarningBox(message);
    Stop();
    throw ZException(ZString(), message, ZException::kArgumentOutOfRange);
  }
}

// The timer's tick reaches this adapter's overrides: it stops before the members go.
ZAudioPluginVST3Adapter::~ZAudioPluginVST3Adapter() {
  Stop();
  // A view the host still holds outlives the adapter, but not with the plug-in's window in it.
  if (EditorView) EditorView->ForgetAdapter();
}

ZAudioPlugin& ZAudioPluginVST3Adapter::Plugin() const {
  return static_cast<ZAudioPlugin&>(*GetPlugin());
}

tresult ZAudioPluginVST3Adapter::queryInterface(const TUID interfaceId, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  // The component and the controller are one object; a host that connected the two roles
  // would only send messages to itself.
  if (IConnectionPoint::iid.Matches(interfaceId)) {
    *obj = nullptr;
    return kNoInterface;
  }
  // Both roles derive from IPluginBase; the component's is the one handed out.
  if (IPluginBase::iid.Matches(interfaceId)) {
    *obj = static_cast<IPluginBase*>(static_cast<IComponent*>(this));
    addRef();
    return kResultOk;
  }
  return QueryInterface<IComponent, IAudioProcessor, IMidiMapping, IInfoListener, IUnitInfo,
                        IEditController, IEditController2, IDependent>(this, interfaceId, obj);
}

void ZAudioPluginVST3Adapter::update(FUnknown* /*changedUnknown*/, int32_t /*message*/) {}

tresult ZAudioPluginVST3Adapter::initialize(FUnknown* context) {
  const tresult base = controller_.Initialize(context);
  // The host initialises the component role and the controller role of this one object.
  if (base == kResultFalse) return kResultOk;
  if (base != kResultOk) return base;
  try {
    if (InterfacePtr<IHostApplication> host = controller_.QueryHost<IHostApplication>()) {
      String128 name{};
      if (host->getName(name) == kResultOk) {
        name[127] = 0;
        HostText(0) = ZString(name);
      }
    }
    InputArrangement = kStereo;
    OutputArrangement = kStereo;
    SetChannelCounts(2, 2);
    BuildAudioBuses();
    const uint8_t features = Plugin().FeatureFlagsA;
    if ((features & ZAudioPlugin::kTakesMIDI) != 0)
      AddEventInputBus(u"Midi In", 16, kMain, BusInfo::kDefaultActive);
    if ((features & ZAudioPlugin::kEmitsMIDI) != 0)
      AddEventOutputBus(u"Midi Out", 16, kMain, BusInfo::kDefaultActive);
    BuildParameterList();
    ApplyChannelCount(false);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::initialize");
  }
  DetectHost();
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::terminate() {
  if (EditorView) EditorView->EndModalLoops();
  // The interface's tick tells the host of a latency change through the handler, on the timer
  // thread: the last tick ends here, and none comes after the handler is gone.
  Stop();
  ComponentHandler = nullptr;
  return controller_.Terminate();
}

tresult ZAudioPluginVST3Adapter::getControllerClassId(TUID /*classId*/) {
  return kNotImplemented;
}

tresult ZAudioPluginVST3Adapter::setIoMode(IoMode /*mode*/) { return kNotImplemented; }

tresult ZAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo& /*inInfo*/,
                                                RoutingInfo& /*outInfo*/) {
  return kNotImplemented;
}

tresult ZAudioPluginVST3Adapter::setState(IBStream* state) {
  if (state == nullptr) return kInvalidArgument;
  // A menu or dialog of the editor that waits shows the settings the state replaces.
  if (EditorView) EditorView->EndModalLoops();
  try {
    ZMemoryStream bytes;
    uint8_t piece[kStateReadPiece];
    for (;;) {
      int32 read = 0;
      const tresult result = state->read(piece, kStateReadPiece, &read);
      // Some hosts answer the end of their stream with kResultFalse and nothing read; any
      // other failure, or a count the read cannot have delivered, means the state is not
      // whole, and a partial document must not replace the plug-in's settings.
      if (result == kResultFalse && read == 0) break;
      if (result != kResultOk || read < 0 || read > kStateReadPiece) return kInternalError;
      if (read == 0) break;
      bytes.Write(piece, read);
    }
    // A stream read whole whose bytes are refused as a state is kResultFalse, not a failure.
    return LoadState(bytes.GetData(), bytes.GetSize()) ? kResultOk : kResultFalse;
  } catch (const ZException&) {
    return kInternalError;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setState");
    return kInternalError;
  }
}

tresult ZAudioPluginVST3Adapter::getState(IBStream* state) {
  if (state == nullptr) return kInvalidArgument;
  try {
    ApplyPendingValues();
    ZMemoryStream bytes;
    SaveState(bytes);
    const int64_t size = bytes.GetSize();
    if (size > INT32_MAX) return kInternalError;
    int32 written = 0;
    const tresult result = state->write(bytes.GetData(), static_cast<int32>(size), &written);
    // A host that took only part of the document would store a state that cannot load.
    if (result == kResultOk && written != size) return kResultFalse;
    return result;
  } catch (const ZException&) {
    return kInternalError;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getState");
    return kInternalError;
  }
}

tresult ZAudioPluginVST3Adapter::setComponentState(IBStream* /*state*/) {
  return kNotImplemented;
}

// --- Units and the program list ---

int32_t ZAudioPluginVST3Adapter::getUnitCount() { return 1; }

tresult ZAudioPluginVST3Adapter::getUnitInfo(int32_t unitIndex, UnitInfo& info) {
  if (unitIndex != 0) return kResultFalse;
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  CopyText(info.name, u"Root");
  info.programListId = kProgramListId;
  return kResultOk;
}

int32_t ZAudioPluginVST3Adapter::getProgramListCount() { return 1; }

tresult ZAudioPluginVST3Adapter::getProgramListInfo(int32_t listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kResultFalse;
  info.id = kProgramListId;
  CopyText(info.name, u"Presets");
  info.programCount = kProgramCount;
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getProgramName(ProgramListID listId, int32_t programIndex,
                                                String128 name) {
  if (listId != kProgramListId || name == nullptr) return kResultFalse;
  if (programIndex < 0 || programIndex >= kProgramCount) return kResultFalse;
  ZVST3CopyText(name, ZString::FromInteger(programIndex, 10, 0, u' '));
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getProgramInfo(ProgramListID /*listId*/,
                                                int32_t /*programIndex*/,
                                                CString /*attributeId*/,
                                                String128 /*attributeValue*/) {
  return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::hasProgramPitchNames(ProgramListID /*listId*/,
                                                      int32_t /*programIndex*/) {
  try {
    ZString name;
    return Plugin().GetMIDIKeyName(-1, -1, name) ? kResultOk : kResultFalse;
  } catch (const ZException&) {
    return kResultFalse;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::hasProgramPitchNames");
    return kResultFalse;
  }
}

tresult ZAudioPluginVST3Adapter::getProgramPitchName(ProgramListID /*listId*/,
                                                     int32_t /*programIndex*/,
                                                     int16_t midiPitch, String128 name) {
  if (name == nullptr) return kResultFalse;
  try {
    ZString keyName;
    if (!Plugin().GetMIDIKeyName(0, midiPitch, keyName)) return kResultFalse;
    ZVST3CopyText(name, keyName);
    return kResultOk;
  } catch (const ZException&) {
    return kResultFalse;
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getProgramPitchName");
    return kResultFalse;
  }
}

UnitID ZAudioPluginVST3Adapter::getSelectedUnit() { return controller_.SelectedUnit(); }

tresult ZAudioPluginVST3Adapter::selectUnit(UnitID unitId) {
  controller_.SelectUnit(unitId);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getUnitByBus(MediaType /*type*/, BusDirection /*dir*/,
                                              int32_t /*busIndex*/, int32_t /*channel*/,
                                              UnitID& /*unitId*/) {
  return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::setUnitProgramData(int32_t /*listOrUnitId*/,
                                                    int32_t /*programIndex*/,
                                                    IBStream* /*data*/) {
  return kResultFalse;
}

// --- The host's channel ---

tresult ZAudioPluginVST3Adapter::setChannelContextInfos(IAttributeList* list) {
  if (list == nullptr) return kResultFalse;
  try {
    bool changed = false;
    String128 name{};
    if (list->getString(kChannelNameKey, name, sizeof(name)) == kResultOk) {
      name[127] = 0;
      const ZString text(name);
      if (text.CompareNoCase(0, channelName_, 0, 2147483647) != 0) {
        channelName_ = text;
        changed = true;
      }
    }
    int64 color = 0;
    if (list->getInt(kChannelColorKey, color) == kResultOk &&
        static_cast<uint32_t>(color) != channelColor_) {
      channelColor_ = static_cast<uint32_t>(color);
      changed = true;
    }
    if (changed) Plugin().OnHostChannelInfoChanged();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setChannelContextInfos");
  }
  return kResultOk;
}

// --- Controller role ---

tresult ZAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
  controller_.SetComponentHandler(handler);
  ComponentHandler = handler;
  return kResultOk;
}

IPlugView* ZAudioPluginVST3Adapter::createView(FIDString name) {
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  try {
    if (!Plugin().PrepareEditor()) return nullptr;
    if (EditorView) EditorView->ForgetAdapter();
    EditorView = InterfacePtr<ZVST3EditorView>::Adopt(new ZVST3EditorView(*this, Plugin()));
    // The host's reference, besides the adapter's own.
    EditorView->addRef();
    return EditorView.get();
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginVST3Adapter::createView"));
    return nullptr;
  }
}

bool ZAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height) {
  return EditorView && EditorView->ChangeEditorSize(width, height);
}

tresult ZAudioPluginVST3Adapter::setKnobMode(KnobMode /*mode*/) { return kResultOk; }

tresult ZAudioPluginVST3Adapter::openHelp(TBool /*onlyCheck*/) { return kResultFalse; }

tresult ZAudioPluginVST3Adapter::openAboutBox(TBool /*onlyCheck*/) { return kResultFalse; }
