#include "debugger/WatchModel.h"

#include "debugger/DebuggerTexts.h"
#include "debugger/WatchTexts.h"

namespace debugger {

WatchModel::WatchModel(std::string programFolder, std::string gameName)
    : programFolder_(std::move(programFolder)),
      gameName_(std::move(gameName)),
      optionalRows_(WatchStreamer::kOptionalSuffix, programFolder_, gameName_) {}

void WatchModel::Init(const AgentKey& key, const std::string& target, const std::string& name) {
  key_ = key;
  if (key.uniqueId < 0) {
    target_ = target;
    name_ = name;
  } else {
    target_ = AgentTarget(key.uniqueId);
    name_ = AgentName(key);
  }
  if (!rows_.empty()) return;
  WatchStreamer always(WatchStreamer::kAlwaysSuffix, programFolder_, gameName_);
  always.Load(key_, name_);
  for (size_t i = 0; i < always.size(); ++i) {
    if (!always.labels()[i].empty())
      InsertRow(static_cast<int>(rows_.size()), always.labels()[i], always.texts()[i]);
  }
}

std::string WatchModel::Title() const { return WatchTitle(name_, target_); }

int WatchModel::InsertRow(int index, const std::string& caption, const std::string& text) {
  if (index < 0 || index > static_cast<int>(rows_.size())) return -1;
  rows_.insert(rows_.begin() + index, Row{caption.empty() ? text : caption, text, ""});
  return index;
}

bool WatchModel::DeleteRow(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return false;
  rows_.erase(rows_.begin() + index);
  return true;
}

void WatchModel::SetRowText(int index, const std::string& text) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  rows_[index].text = text;
  rows_[index].label = text;
}

void WatchModel::ShowRowText(int index) {
  if (index >= 0 && index < static_cast<int>(rows_.size())) rows_[index].label = rows_[index].text;
}

void WatchModel::RefreshValues(EngineLink& engine) {
  for (Row& row : rows_) engine.Execute(RowText(target_, row.text), row.value);
}

WatchModel::SourceView WatchModel::RefreshSource(EngineLink& engine) {
  SourceView view;
  std::string reply;
  if (!engine.Execute(SourceQueryText(target_), reply)) {
    view.text = reply;
  } else if (const SourcePosition at = ParseSourceReply(reply); at.hasTarget != 1) {
    view.text = "";
  } else if (at.family < 0 || at.genus < 0 || at.species < 0 || at.event < 0 || at.position < 0 ||
             at.family > 255 || at.genus > 255 || at.species > 65535 || at.event > 65535) {
    // A classifier part out of the range the engine keys scripts by is no
    // script either (it would name another script once narrowed).
    view.text = kNotInScriptText;
  } else {
    int headLength = 0;
    view.text = engine.FetchScriptSource(static_cast<std::uint8_t>(at.family), static_cast<std::uint8_t>(at.genus),
                                         static_cast<std::uint16_t>(at.species),
                                         static_cast<std::uint16_t>(at.event), headLength);
    // A failure text has no running command to mark.
    if (headLength > 0) view.commandOffset = at.position + headLength;
  }
  view.changed = view.text != shownSource_;
  shownSource_ = view.text;
  return view;
}

std::optional<AgentKey> WatchModel::CycleClassifier(EngineLink& engine) const {
  std::string reply;
  if (!engine.Execute(CycleClassifierText(key_), reply)) return std::nullopt;
  const std::optional<std::int32_t> id = LeadingInteger(reply);
  if (!id) return std::nullopt;
  AgentKey key = key_;
  key.uniqueId = *id;
  return key;
}

std::optional<AgentKey> WatchModel::RowAgent(EngineLink& engine, int index) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return std::nullopt;
  const std::optional<std::int32_t> id = LeadingInteger(rows_[index].value);
  if (!id || *id < 0) return std::nullopt;
  AgentKey key{-1, -1, -1, *id};
  std::string reply;
  // An id the engine knows no agent by is no agent's id.
  if (!engine.Execute(ClassifierQuery(*id), reply)) return std::nullopt;
  ParseClassifierReply(reply, key);
  return key;
}

void WatchModel::FollowAgentsCode(EngineLink& engine, std::int32_t followedId) const {
  std::string reply;
  engine.Execute(FollowText(followedId, key_, target_), reply);
}

const WatchStreamer& WatchModel::LoadOptionalRows() {
  optionalRows_.Load(key_, name_);
  return optionalRows_;
}

}  // namespace debugger
