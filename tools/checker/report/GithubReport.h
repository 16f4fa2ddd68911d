// The findings as GitHub Actions workflow commands, one line per finding,
// which the Actions runner turns into annotations of the files:
//   ::error file=PATH,line=L,col=C,endLine=L,endColumn=E,title=VLnnn::message
#pragma once

#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"

namespace checker {

// The report on the folders as workflow commands (a whole-file finding at
// line 1, column 1); a folder that was not checked gives one error line.
std::string RenderGithub(const std::vector<FolderReport>& vecReports);

// A text as a workflow command's message: "%", CR and LF escaped.
std::string GithubData(const std::string& str);
// A text as a workflow command's property value: also ":" and ",".
std::string GithubProperty(const std::string& str);

} // namespace checker
