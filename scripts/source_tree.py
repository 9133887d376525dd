"""What the checks of the sources share: the project's tree, the build tree whose compilation database they read, and
the way from a path that a tool reports to the file under src/ that it names."""

import json
import os
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The clang build (another with SOLLERAND_CHECK_TREE), configured when it is missing.
TREE = ROOT / os.environ.get("SOLLERAND_CHECK_TREE", "build/asan")
# How many tool processes run at once.
JOBS = int(os.environ.get("SOLLERAND_CHECK_JOBS", "3"))
# How many source files one tool process reads.
FILES_A_RUN = 8


def sources():
    """Every source file under src/ that the compilation database compiles."""
    database = TREE / "compile_commands.json"
    if not database.exists():
        subprocess.run(["cmake", "--preset", TREE.name, "--log-level=WARNING"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    entries = json.loads(database.read_text())
    files = {pathlib.Path(e["directory"], e["file"]).resolve() for e in entries}
    src = (ROOT / "src").resolve()
    return sorted(f for f in files if src in f.parents and f.suffix == ".cpp")


def batches(files):
    """The files in the groups that one tool process reads."""
    return [files[i:i + FILES_A_RUN] for i in range(0, len(files), FILES_A_RUN)]


def project_path(reported):
    """The file under src/ that a reported path names: the build tree keeps links to the folders under
    include/<library>/. None for a file outside the project."""
    path = pathlib.Path(reported)
    if not path.is_absolute():
        path = ROOT / path
    try:
        relative = path.relative_to(ROOT)
    except ValueError:
        return None
    parts = relative.parts
    if parts[0] == "build" and "include" in parts:
        at = parts.index("include")
        return pathlib.Path("src", *parts[at + 2:])
    return relative
