#include "cluster/JobFolder.h"

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "jobs/JavaNames.h"
#include "jobs/ParseScript.h"
#include "jobs/ParserInterface.h"
#include "record/ResultNames.h"
#include "selection/TextList.h"

namespace cluster {
namespace {

namespace fs = std::filesystem;

// The cluster's nodes run the POSIX shell, whatever this machine is.
const jobs::TScriptDialect& kDialect = jobs::kShellDialect;

void MakeFolder(const std::string& path) {
  std::error_code error;
  fs::create_directories(fs::path(path), error);
  if (error) throw std::runtime_error("Cannot create folder \"" + path + "\". " + error.message());
}

// A task's script is read when the task starts, hours later perhaps: no one else may change it,
// whatever the umask (002 is common on clusters).
void MakeOwnFolder(const std::string& path) {
  MakeFolder(path);
  std::error_code error;
  fs::permissions(fs::path(path), fs::perms::owner_all, fs::perm_options::replace, error);
  if (error) throw std::runtime_error("Cannot protect folder \"" + path + "\". " + error.message());
}

// The files and folders are made with the umask's mode; none but the owner may write to them, nor
// enter the folders.
void KeepFromOthers(const std::string& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(folder))) {
    if (entry.is_symlink()) continue;
    if (entry.is_directory())
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::replace, error);
    else
      fs::permissions(entry.path(), fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove, error);
    if (error)
      throw std::runtime_error("Cannot protect file \"" + entry.path().string() + "\". " +
                               error.message());
  }
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// The job script: the task's checks, then its script, whose outcome it keeps for the program.
// Slurm starts it in the job's folder, so the task's files are named from there.
std::string JobScript(const TJobRequest& request, const TJobLayout& layout,
                      const std::vector<std::string>& needed) {
  const TClusterSettings& settings = request.Settings;
  std::string script = "#!/bin/sh\n#SBATCH --job-name=quillmark\n";
  script += "#SBATCH --array=1-" + std::to_string(layout.Tasks()) + "\n";
  if (!settings.Partition.empty()) script += "#SBATCH --partition=" + settings.Partition + "\n";
  script += "#SBATCH --cpus-per-task=" + std::to_string(settings.CpusPerTask) + "\n";
  const int memory = settings.MemoryMegabytes ? settings.MemoryMegabytes
                                              : DefaultTaskMemory(request.Options.HeapMegabytes());
  script += "#SBATCH --mem=" + std::to_string(memory) + "M\n";
  script += "#SBATCH --time=" + std::to_string(settings.TimeLimitMinutes) + "\n";
  script += "#SBATCH --output=tasks/%a/slurm.out\n";
  script += "t=tasks/$SLURM_ARRAY_TASK_ID\n";
  script += "[ -d \"$t\" ] || exit 3\n";
  script += std::string("n() { [ -r \"$1\" ] || { echo \"$1\" >\"$t/") + kTaskUnreadable +
            "\"; exit 3; }; }\n";
  for (const std::string& path : needed)
    script += "n " + jobs::QuoteArgument(kDialect, path) + "\n";
  script += std::string("/bin/sh \"$t/") + std::string(kDialect.ScriptName) + "\"\n";
  script += std::string("r=$?\necho \"$r\" >\"$t/") + kTaskExit + "\"\nexit \"$r\"\n";
  return script;
}

// Java is given these names as they are: one it would read as another cannot be used.
void RequireJavaReads(const jobs::TJavaNames& java, std::string_view what,
                      const std::string& path) {
  if (!java.ReadsBack(path))
    throw std::runtime_error("The job cannot be written: the name of " + std::string(what) + " \"" +
                             path +
                             "\" holds letters or signs that Java cannot read back unchanged.");
}

void WriteFile(const std::string& path, const std::string& bytes) {
  jobs::TScriptFile file(path, false);
  file.Write(bytes);
  file.Close();
}

}  // namespace

std::string TPathMap::Apply(const std::string& path) const {
  if (Here.empty() || path.compare(0, Here.size(), Here) != 0) return path;
  return Cluster + path.substr(Here.size());
}

std::string TaskFolder(const std::string& jobFolder, int task) {
  return jobFolder + "tasks/" + std::to_string(task) + "/";
}

int TJobLayout::TextsOf(int task) const {
  const int first = (task - 1) * TextsPerTask;
  return std::min(TextsPerTask, Texts - first);
}

TJobLayout WriteJobFolder(const selection::TTextList& list, const TJobRequest& request) {
  CheckSettings(request.Settings, request.Options.HeapMegabytes());
  const TPathMap& paths = request.Paths;
  const std::string clusterFolder = paths.Apply(request.Folder);
  MakeOwnFolder(request.Folder);
  // The program's own archive may be in a folder the nodes do not see; the job's folder they must.
  const std::string helper = request.Folder + std::string(jobs::kHelperArchive);
  std::error_code error;
  fs::copy_file(request.HelperArchive, helper, fs::copy_options::overwrite_existing, error);
  if (error) throw std::runtime_error("Cannot create file \"" + helper + "\". " + error.message());

  TJobLayout layout{list.CountChecked(), request.Settings.TextsPerTask};
  std::vector<std::string> needed = {
      paths.Apply(request.ArchiveFolder) + std::string(jobs::kParserArchive),
      paths.Apply(request.ModelPath), paths.Apply(helper)};
  std::set<std::string> textFolders;
  // Every listed text as the cluster names it, which gives each result the name it has here; the
  // scripts keep views of them.
  std::vector<std::string> listed;
  listed.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) listed.push_back(paths.Apply(list.Entry(i).Path));
  const record::TResultNames results({listed.begin(), listed.end()}, '/');
  // As on this computer, a name Java would not read back is given as a link in the task's folder;
  // a link made here points to the cluster's paths only where those are this computer's.
  const platform::TJavaLocale locale = platform::JavaLocale();
  {
    const jobs::TJavaNames java(locale, request.Folder);
    RequireJavaReads(java, "the model", paths.Apply(request.ModelPath));
    RequireJavaReads(java, "the job's folder", clusterFolder);
  }
  std::unique_ptr<jobs::TJavaNames> java;
  std::unique_ptr<jobs::TScriptFile> script, textList;
  std::unique_ptr<jobs::TOneStart> oneStart;
  std::unique_ptr<jobs::TParseScript> builder;
  const auto finishTask = [&] {
    if (!builder) return;
    builder->Finish();
    script->Close();
    textList->Close();
  };
  int task = 0, inTask = layout.TextsPerTask;
  for (int i = 0; i < list.Count(); ++i) {
    if (!list.Entry(i).Checked) continue;
    if (inTask == layout.TextsPerTask) {
      finishTask();
      const std::string folder = TaskFolder(request.Folder, ++task);
      const std::string clusterTask = TaskFolder(clusterFolder, task);
      MakeFolder(folder);
      java = std::make_unique<jobs::TJavaNames>(locale, folder);
      script = std::make_unique<jobs::TScriptFile>(folder + std::string(kDialect.ScriptName));
      textList = std::make_unique<jobs::TScriptFile>(folder + kTaskTexts, false);
      oneStart =
          std::make_unique<jobs::TOneStart>(jobs::TOneStart{clusterTask + kTaskTexts, *textList});
      builder = std::make_unique<jobs::TParseScript>(
          kDialect, paths.Apply(request.ModelPath), request.Options, false,
          paths.Apply(request.ArchiveFolder), paths.Apply(helper), clusterTask + kTaskStatus,
          *script, results, oneStart.get(), request.Settings.CpusPerTask, java.get());
      inTask = 0;
    }
    const std::string& text = listed[static_cast<std::size_t>(i)];
    if (!paths.Here.empty()) RequireJavaReads(*java, "the text", text);
    if (textFolders.insert(FolderOf(text)).second) needed.push_back(text);
    builder->AddText(text);
    ++inTask;
  }
  finishTask();
  WriteFile(request.Folder + kJobScript, JobScript(request, layout, needed));
  WriteFile(request.Folder + "README",
            "Submit this job array from a machine of the cluster with:\n\n    " +
                SubmitLine(request) + "\n");
  KeepFromOthers(request.Folder);
  return layout;
}

std::string SubmitLine(const TJobRequest& request) {
  return "cd " + jobs::QuoteArgument(kDialect, request.Paths.Apply(request.Folder)) +
         " && sbatch " + kJobScript;
}

}  // namespace cluster
