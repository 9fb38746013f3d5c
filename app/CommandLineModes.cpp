#include "app/CommandLineModes.h"

#include "app/CommandLine.h"
#include "cli/CheckConnection.h"
#include "cli/RunWorkOnce.h"
#include "cli/WorkOnceOptions.h"
#include "platform/instance/InstanceLock.h"

#include <memory>

namespace torvane::app {

std::optional<int> RunCommandLineModes(int argc, char** argv)
{
    if (const std::optional<int> exitCode = AnswerImmediateOptions(argc, argv))
        return exitCode;
    if (const std::optional<int> exitCode = AnswerScheduleOptions(argc, argv))
        return exitCode;
    if (cli::IsCheckConnectionCommand(argc, argv))
        return cli::RunCheckConnection(argc, argv);
    if (cli::IsWorkOnceCommand(argc, argv)) {
        std::unique_ptr<platform::InstanceLock> instanceLock;
        return cli::RunWorkOnce(argc, argv, [&] {
            instanceLock = std::make_unique<platform::InstanceLock>();
            return instanceLock->previousInstanceRunning();
        });
    }
    return std::nullopt;
}

} // namespace torvane::app
