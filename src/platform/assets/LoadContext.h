#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tiedown {

class AssetDatabase;
class ComponentRegistry;
class SceneObject;

/// State of reading one scene or template file: where in the document the reader is (as a
/// JSON pointer), the first error, warnings, the file's object ids, and the reference
/// fix-ups that wait until every object of the file exists.
class LoadContext {
 public:
  LoadContext(std::string file, const ComponentRegistry& registry, AssetDatabase* assets);

  const std::string& File() const { return file_; }
  const ComponentRegistry& Registry() const { return registry_; }
  /// May be null (documents read without an asset folder); asset fields then fail.
  AssetDatabase* Assets() const { return assets_; }

  /// JSON pointer of the value being read, e.g. "/objects/2/components/1/tweenTimePin".
  std::string Pointer() const;

  /// Enters a key or an index of the document for as long as it lives.
  class Scope {
   public:
    Scope(LoadContext& context, std::string_view key) : context_(context) { context_.path_.emplace_back(key); }
    Scope(LoadContext& context, std::size_t index) : context_(context) {
      context_.path_.push_back(std::to_string(index));
    }
    ~Scope() { context_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& context_;
  };

  /// Records "file: pointer: message". Only the first failure is kept: reading stops being
  /// meaningful after it, and one message is what a person fixing the file needs.
  void Fail(const std::string& message);
  bool Failed() const { return failed_; }
  const std::string& FirstError() const { return firstError_; }
  void Warn(const std::string& message);
  const std::vector<std::string>& Warnings() const { return warnings_; }

  /// Runs after every object of the file exists, with the pointer of the call restored.
  void Defer(std::function<void(LoadContext&)> fixup);
  void RunFixups();

  void AddObjectId(const std::string& id, SceneObject& object) { ids_[id] = &object; }
  SceneObject* FindObjectId(const std::string& id) const;

 private:
  struct Fixup {
    std::vector<std::string> path;
    std::function<void(LoadContext&)> run;
  };

  std::string file_;
  const ComponentRegistry& registry_;
  AssetDatabase* assets_;
  std::vector<std::string> path_;
  bool failed_ = false;
  std::string firstError_;
  std::vector<std::string> warnings_;
  std::vector<Fixup> fixups_;
  std::unordered_map<std::string, SceneObject*> ids_;
};

}  // namespace tiedown
