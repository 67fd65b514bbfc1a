#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3ContextMenu.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3Messages.h"
#include "platform/vst3/Vst3PluginBase.h"
#include "platform/vst3/Vst3RunLoop.h"
#include "platform/vst3/Vst3UnitInfo.h"
#include "platform/vst3/Vst3View.h"

namespace {

using namespace platform::vst3;

struct IdCase {
  const char* name;
  Uid id;
  const char* registryForm;  // the id as hosts print it: 32 hex digits in memory order
};

std::string Hex(const Uid& id) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (char8 byte : id.bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text += digits[value >> 4];
    text += digits[value & 15];
  }
  return text;
}

TEST(Vst3Abi, EveryInterfaceIdHasItsPublishedBytes) {
  const IdCase cases[] = {
      {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
      {"IDependent", IDependent::iid, "F52B7AAEDE72416D8AF18ACE9DD7BD5E"},
      {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
      {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
      {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
      {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
      {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
      {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
      {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
      {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
      {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
      {"IInfoListener", IInfoListener::iid, "0F1947818D984ADABBA0C1EFC011D8D0"},
      {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
      {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
      {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
      {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
      {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
      {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
      {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
      {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
      {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"},
      {"IComponentHandler3", IComponentHandler3::iid, "69F11617D26B400DA4B6B9647B6EBBAB"},
      {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
      {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
      {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
      {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
      {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid,
       "65ED96908AC445258AADEF7A72EA703F"},
      {"IParameterFinder", IParameterFinder::iid, "0F618302215D4587A512073C77B9D383"},
      {"IEventHandler", IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
      {"ITimerHandler", ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
      {"IRunLoop", IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
      {"IContextMenu", IContextMenu::iid, "2E93C8630C9C458897DBECF5AD17817D"},
      {"IContextMenuTarget", IContextMenuTarget::iid, "3CDF2E7585D34144BF86D36BD7C4894D"},
  };
  for (const IdCase& c : cases) EXPECT_EQ(Hex(c.id), c.registryForm) << c.name;
}

TEST(Vst3Abi, IdsMatchOnlyTheirOwnSixteenBytes) {
  Uid copy = IComponent::iid;
  EXPECT_TRUE(IComponent::iid.Matches(copy.data()));
  copy.bytes[15] ^= 1;
  EXPECT_FALSE(IComponent::iid.Matches(copy.data()));
  EXPECT_FALSE(IComponent::iid.Matches(nullptr));
}

TEST(Vst3Abi, ResultCodesAreTheNonWindowsValues) {
  const tresult codes[] = {kNoInterface,    kResultOk,       kResultFalse,     kInvalidArgument,
                           kNotImplemented, kInternalError,  kNotInitialized,  kOutOfMemory};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[i], i - 1);
  EXPECT_EQ(kResultTrue, kResultOk);
}

// The vtable slot of a virtual method, as the Itanium C++ ABI (GCC and Clang on Linux) encodes
// it in a pointer to member: one plus the byte offset into the vtable.
template <class Method>
int64_t Slot(Method method) {
  struct {
    uintptr_t ptr;
    ptrdiff_t adjustment;
  } raw;
  static_assert(sizeof raw == sizeof method);
  std::memcpy(&raw, &method, sizeof raw);
  return raw.ptr & 1 ? static_cast<int64_t>((raw.ptr - 1) / sizeof(void*)) : -1;
}

template <class... Methods>
std::vector<int64_t> Slots(Methods... methods) {
  return {Slot(methods)...};
}

std::vector<int64_t> Consecutive(int64_t first, int64_t count) {
  std::vector<int64_t> run;
  for (int64_t i = 0; i < count; ++i) run.push_back(first + i);
  return run;
}

TEST(Vst3Abi, MethodsSitInTheirAbiSlots) {
  struct SlotCase {
    const char* name;
    std::vector<int64_t> slots;
    int64_t first;
  };
  const SlotCase cases[] = {
      {"FUnknown", Slots(&FUnknown::queryInterface, &FUnknown::addRef, &FUnknown::release), 0},
      {"IPluginBase", Slots(&IPluginBase::initialize, &IPluginBase::terminate), 3},
      {"IPluginFactory3",
       Slots(&IPluginFactory3::getFactoryInfo, &IPluginFactory3::countClasses,
             &IPluginFactory3::getClassInfo, &IPluginFactory3::createInstance,
             &IPluginFactory3::getClassInfo2, &IPluginFactory3::getClassInfoUnicode,
             &IPluginFactory3::setHostContext),
       3},
      {"IComponent",
       Slots(&IComponent::getControllerClassId, &IComponent::setIoMode, &IComponent::getBusCount,
             &IComponent::getBusInfo, &IComponent::getRoutingInfo, &IComponent::activateBus,
             &IComponent::setActive, &IComponent::setState, &IComponent::getState),
       5},
      {"IAudioProcessor",
       Slots(&IAudioProcessor::setBusArrangements, &IAudioProcessor::getBusArrangement,
             &IAudioProcessor::canProcessSampleSize, &IAudioProcessor::getLatencySamples,
             &IAudioProcessor::setupProcessing, &IAudioProcessor::setProcessing,
             &IAudioProcessor::process, &IAudioProcessor::getTailSamples),
       3},
      {"IEditController",
       Slots(&IEditController::setComponentState, &IEditController::setState,
             &IEditController::getState, &IEditController::getParameterCount,
             &IEditController::getParameterInfo, &IEditController::getParamStringByValue,
             &IEditController::getParamValueByString, &IEditController::normalizedParamToPlain,
             &IEditController::plainParamToNormalized, &IEditController::getParamNormalized,
             &IEditController::setParamNormalized, &IEditController::setComponentHandler,
             &IEditController::createView),
       5},
      {"IEditController2",
       Slots(&IEditController2::setKnobMode, &IEditController2::openHelp,
             &IEditController2::openAboutBox),
       3},
      {"IComponentHandler",
       Slots(&IComponentHandler::beginEdit, &IComponentHandler::performEdit,
             &IComponentHandler::endEdit, &IComponentHandler::restartComponent),
       3},
      {"IComponentHandler2",
       Slots(&IComponentHandler2::setDirty, &IComponentHandler2::requestOpenEditor,
             &IComponentHandler2::startGroupEdit, &IComponentHandler2::finishGroupEdit),
       3},
      {"IUnitInfo",
       Slots(&IUnitInfo::getUnitCount, &IUnitInfo::getUnitInfo, &IUnitInfo::getProgramListCount,
             &IUnitInfo::getProgramListInfo, &IUnitInfo::getProgramName,
             &IUnitInfo::getProgramInfo, &IUnitInfo::hasProgramPitchNames,
             &IUnitInfo::getProgramPitchName, &IUnitInfo::getSelectedUnit,
             &IUnitInfo::selectUnit, &IUnitInfo::getUnitByBus, &IUnitInfo::setUnitProgramData),
       3},
      {"IBStream",
       Slots(&IBStream::read, &IBStream::write, &IBStream::seek, &IBStream::tell), 3},
      {"IParamValueQueue",
       Slots(&IParamValueQueue::getParameterId, &IParamValueQueue::getPointCount,
             &IParamValueQueue::getPoint, &IParamValueQueue::addPoint),
       3},
      {"IParameterChanges",
       Slots(&IParameterChanges::getParameterCount, &IParameterChanges::getParameterData,
             &IParameterChanges::addParameterData),
       3},
      {"IEventList",
       Slots(&IEventList::getEventCount, &IEventList::getEvent, &IEventList::addEvent), 3},
      {"IAttributeList",
       Slots(&IAttributeList::setInt, &IAttributeList::getInt, &IAttributeList::setFloat,
             &IAttributeList::getFloat, &IAttributeList::setString, &IAttributeList::getString,
             &IAttributeList::setBinary, &IAttributeList::getBinary),
       3},
      {"IMessage",
       Slots(&IMessage::getMessageID, &IMessage::setMessageID, &IMessage::getAttributes), 3},
      {"IConnectionPoint",
       Slots(&IConnectionPoint::connect, &IConnectionPoint::disconnect, &IConnectionPoint::notify),
       3},
      {"IHostApplication",
       Slots(&IHostApplication::getName, &IHostApplication::createInstance), 3},
      {"IInfoListener", Slots(&IInfoListener::setChannelContextInfos), 3},
      {"IMidiMapping", Slots(&IMidiMapping::getMidiControllerAssignment), 3},
      {"IDependent", Slots(&IDependent::update), 3},
      {"IPlugView",
       Slots(&IPlugView::isPlatformTypeSupported, &IPlugView::attached, &IPlugView::removed,
             &IPlugView::onWheel, &IPlugView::onKeyDown, &IPlugView::onKeyUp, &IPlugView::getSize,
             &IPlugView::onSize, &IPlugView::onFocus, &IPlugView::setFrame, &IPlugView::canResize,
             &IPlugView::checkSizeConstraint),
       3},
      {"IPlugFrame", Slots(&IPlugFrame::resizeView), 3},
      {"IPlugViewContentScaleSupport",
       Slots(&IPlugViewContentScaleSupport::setContentScaleFactor), 3},
      {"IParameterFinder", Slots(&IParameterFinder::findParameter), 3},
      {"IContextMenuTarget", Slots(&IContextMenuTarget::executeMenuItem), 3},
      {"IContextMenu",
       Slots(&IContextMenu::getItemCount, &IContextMenu::getItem, &IContextMenu::addItem,
             &IContextMenu::removeItem, &IContextMenu::popup),
       3},
      {"IComponentHandler3", Slots(&IComponentHandler3::createContextMenu), 3},
  };
  for (const SlotCase& c : cases) {
    EXPECT_EQ(c.slots, Consecutive(c.first, static_cast<int64_t>(c.slots.size()))) << c.name;
  }
}

TEST(Vst3Abi, SpeakerArrangementsCountTheirSpeakers) {
  EXPECT_EQ(GetChannelCount(kEmpty), 0);
  EXPECT_EQ(GetChannelCount(kMono), 1);
  EXPECT_EQ(GetChannelCount(kStereo), 2);
  EXPECT_EQ(kStereo, 3u);
  EXPECT_EQ(GetChannelCount(k51), 6);
}

}  // namespace
