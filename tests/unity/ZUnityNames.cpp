// The unity-name check: sources that can share a unity batch (within the batch size of each
// other in their target's order, so that one file added or removed before them can put them in
// one translation unit) must not define the same file-local name: a name at the top of an
// anonymous namespace, or a static function or variable at namespace scope. Two such names
// break the build with a redefinition, or worse, overload each other silently.
//
//   unity_names BATCH_SIZE UNITY_FOLDER...
//
// reads the batches CMake wrote for each target (unity_<n>_cxx.cxx in the target's Unity
// folder; a folder not yet written is skipped), prints one line per name that two such sources
// define and exits with 1 when there is any.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names other code looks up by name, so every file must use them: GoogleTest's value printer.
const std::set<std::string> kRequiredNames = {"PrintTo"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The code without comments, string and character literals and preprocessor lines.
std::string StripToCode(const std::string& text) {
  std::string code;
  code.reserve(text.size());
  size_t i = 0;
  bool lineStart = true;
  while (i < text.size()) {
    const char c = text[i];
    if (lineStart && c == '#') {
      while (i < text.size() && text[i] != '\n') i += (text[i] == '\\' && i + 1 < text.size()) ? 2 : 1;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      code += ' ';
      continue;
    }
    if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
        (i == 0 || !IsIdentifierPart(text[i - 1]))) {
      const size_t open = text.find('(', i + 2);
      if (open != std::string::npos) {
        const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
        const size_t end = text.find(close, open);
        i = end == std::string::npos ? text.size() : end + close.size();
        code += " \"\" ";
        continue;
      }
    }
    if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      ++i;
      while (i < text.size() && text[i] != c && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
      ++i;
      code += " \"\" ";
      continue;
    }
    if (c == '\n') {
      lineStart = true;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      lineStart = false;
    }
    code += c;
    ++i;
  }
  return code;
}

std::vector<std::string> Tokens(const std::string& code) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (IsIdentifierStart(c)) {
      const size_t start = i;
      while (i < code.size() && IsIdentifierPart(code[i])) ++i;
      tokens.push_back(code.substr(start, i - start));
    } else if (c == ':' && i + 1 < code.size() && code[i + 1] == ':') {
      tokens.emplace_back("::");
      i += 2;
    } else {
      tokens.emplace_back(1, c);
      ++i;
    }
  }
  return tokens;
}

bool IsIdentifier(const std::string& token) { return !token.empty() && IsIdentifierStart(token[0]); }

// "using ns::Name;": the name it brings into its namespace meets a file-local one of that
// name in a batch (a redefinition, or an overload that changes which function a call finds).
bool IsUsingDeclaration(const std::vector<std::string>& statement) {
  return statement.size() > 2 && statement[0] == "using" && statement[1] != "namespace" &&
         std::find(statement.begin(), statement.end(), "=") == statement.end();
}

// The name a namespace-scope declaration introduces, or "" (a qualified definition, a macro's
// invocation, an alias of a namespace, a using-directive).
std::string DeclaredName(std::vector<std::string> statement) {
  static const std::set<std::string> kSpecifiers = {"static", "inline", "constexpr", "const",
                                                    "constinit", "thread_local", "volatile"};
  std::erase_if(statement, [](const std::string& t) { return kSpecifiers.count(t) > 0; });
  if (!statement.empty() && statement[0] == "template") {
    size_t k = 1;
    for (int depth = 0; k < statement.size(); ++k) {
      if (statement[k] == "<") ++depth;
      if (statement[k] == ">" && --depth == 0) break;
    }
    statement.erase(statement.begin(), statement.begin() + static_cast<std::ptrdiff_t>(std::min(k + 1, statement.size())));
  }
  if (statement.size() < 2 || statement[1] == "(") return "";
  if (std::find(statement.begin(), statement.end(), "operator") != statement.end()) return "";
  const std::string& first = statement[0];
  if (first == "class" || first == "struct" || first == "union" || first == "enum") {
    const size_t at = statement[1] == "class" || statement[1] == "struct" ? 2 : 1;
    return at < statement.size() && IsIdentifier(statement[at]) ? statement[at] : "";
  }
  if (first == "using") {
    if (IsUsingDeclaration(statement)) return IsIdentifier(statement.back()) ? statement.back() : "";
    return statement.size() > 2 && statement[2] == "=" ? statement[1] : "";
  }
  if (first == "typedef") {
    for (auto it = statement.rbegin(); it != statement.rend(); ++it)
      if (IsIdentifier(*it)) return *it;
    return "";
  }
  if (first == "namespace" || first == "friend" || first == "extern") return "";
  int depth = 0;
  for (size_t k = 1; k < statement.size(); ++k) {
    const std::string& t = statement[k];
    if (t == "<") ++depth;
    if (t == ">") --depth;
    if (depth == 0 && (t == "(" || t == "=" || t == "{" || t == "[" || t == ",")) {
      const std::string& name = statement[k - 1];
      if (!IsIdentifier(name) || (k >= 2 && statement[k - 2] == "::")) return "";
      return name;
    }
  }
  const std::string& last = statement.back();
  return IsIdentifier(last) && !(statement.size() >= 2 && statement[statement.size() - 2] == "::") ? last : "";
}

// The file-local names a source defines, and those its using-declarations bring in, qualified
// by their named namespaces ("detail::kSize"), each with what a type alias or a
// using-declaration names ("" for every other kind of definition): two aliases of one type, or
// two using-declarations of one name, may meet in a translation unit.
using Names = std::map<std::string, std::string>;

Names FileLocalNames(const std::string& text) {
  const std::vector<std::string> tokens = Tokens(StripToCode(text));
  Names names;
  // The open namespaces, innermost last, by name; "" for an anonymous one (the anonymous
  // namespaces of a batch's sources are one), "extern" for a linkage block.
  std::vector<std::string> scopes;
  std::vector<std::string> statement;
  const auto record = [&] {
    const bool local = (!scopes.empty() && scopes.back().empty()) ||
                       std::find(statement.begin(), statement.end(), "static") != statement.end() ||
                       IsUsingDeclaration(statement);
    if (!local) return;
    const std::string name = DeclaredName(statement);
    if (name.empty() || kRequiredNames.count(name) > 0) return;
    std::string qualified;
    for (const std::string& scope : scopes)
      if (!scope.empty() && scope != "extern") qualified += scope + "::";
    std::string aliased;
    if (statement[0] == "using")
      for (size_t k = IsUsingDeclaration(statement) ? 1 : 3; k < statement.size(); ++k)
        aliased += statement[k] + " ";
    names.emplace(qualified + name, aliased);
  };
  size_t i = 0;
  while (i < tokens.size()) {
    const std::string& t = tokens[i];
    if (t == "{") {
      const bool opensNamespace = !statement.empty() && (statement[0] == "namespace" || statement[0] == "extern") &&
                                  std::find(statement.begin(), statement.end(), "=") == statement.end();
      if (opensNamespace) {
        std::string scope = statement[0] == "extern" ? "extern" : "";
        if (statement[0] == "namespace")
          for (size_t k = 1; k < statement.size(); ++k) scope += statement[k];
        scopes.push_back(scope);
        statement.clear();
        ++i;
        continue;
      }
      record();
      // The body of a function, class or initialiser, skipped whole.
      int depth = 0;
      do {
        if (tokens[i] == "{") ++depth;
        if (tokens[i] == "}") --depth;
        ++i;
      } while (i < tokens.size() && depth > 0);
      // A declaration that goes on to its ';' (recorded already) keeps a mark that it was;
      // a function's body ends its definition.
      if (i < tokens.size() && tokens[i] == ";") {
        statement.assign({"{}"});
      } else {
        statement.clear();
      }
      continue;
    }
    if (t == "}") {
      if (!scopes.empty()) scopes.pop_back();
      statement.clear();
    } else if (t == ";") {
      if (statement.empty() || statement[0] != "{}") record();
      statement.clear();
    } else {
      statement.push_back(t);
    }
    ++i;
  }
  return names;
}

struct Batch {
  int number = 0;
  std::vector<fs::path> sources;
};

std::vector<fs::path> IncludedSources(const fs::path& unity) {
  std::vector<fs::path> sources;
  std::istringstream lines(ReadFile(unity));
  std::string line;
  const std::string prefix = "#include \"";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    const size_t end = line.find('"', prefix.size());
    if (end != std::string::npos) sources.emplace_back(line.substr(prefix.size(), end - prefix.size()));
  }
  return sources;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: unity_names BATCH_SIZE UNITY_FOLDER...\n");
    return 2;
  }
  const long batchSize = std::strtol(argv[1], nullptr, 10);
  if (batchSize < 1) {
    std::fprintf(stderr, "unity_names: the batch size must be at least 1\n");
    return 2;
  }
  // The batches of each target, by their number.
  std::map<fs::path, std::vector<Batch>> targets;
  for (int a = 2; a < argc; ++a) {
    const fs::path folder(argv[a]);
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const fs::path& path = entry.path();
      const std::string name = path.filename().string();
      if (name.rfind("unity_", 0) != 0 || path.extension() != ".cxx") continue;
      targets[folder].push_back({std::atoi(name.c_str() + 6), IncludedSources(path)});
    }
  }
  int clashes = 0;
  size_t checked = 0;
  std::map<fs::path, Names> names;
  for (auto& [folder, batches] : targets) {
    std::sort(batches.begin(), batches.end(),
              [](const Batch& a, const Batch& b) { return a.number < b.number; });
    std::vector<fs::path> order;
    for (const Batch& batch : batches) order.insert(order.end(), batch.sources.begin(), batch.sources.end());
    // Where each name was last defined in the order, and as what.
    std::map<std::string, std::pair<size_t, std::string>> last;
    for (size_t k = 0; k < order.size(); ++k) {
      auto found = names.find(order[k]);
      if (found == names.end()) found = names.emplace(order[k], FileLocalNames(ReadFile(order[k]))).first;
      ++checked;
      for (const auto& [name, aliased] : found->second) {
        const auto before = last.find(name);
        if (before != last.end() && k - before->second.first < static_cast<size_t>(batchSize) &&
            (aliased.empty() || aliased != before->second.second)) {
          std::printf("%s: defined file-locally by %s and by %s, which can share a unity batch of %s\n",
                      name.c_str(), order[before->second.first].string().c_str(),
                      order[k].string().c_str(), folder.parent_path().filename().string().c_str());
          ++clashes;
        }
        last[name] = {k, aliased};
      }
    }
  }
  if (clashes > 0) {
    std::printf("%d file-local name(s) repeat within a unity batch's reach\n", clashes);
    return 1;
  }
  std::printf("Unity names hold: %zu sources of %zu targets checked\n", checked, targets.size());
  return 0;
}
