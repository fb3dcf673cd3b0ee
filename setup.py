"""The build of the Python package lunovis (pyproject.toml): its compiled core,
lunovis._core, and the data it reads (lunovis/data) come from the project's
CMake build of the target lunovis_python.

The CMake build is made in setuptools' folder build-python/temp.*, a
Release build of the libraries the module needs, for the interpreter that
runs pip.  With LUNOVIS_CMAKE_BUILD_DIR naming a configured build folder (the
program's own `build`, say) that build is brought up to date and used
instead, and setuptools works in its folder setuptools, leaving the sources
as they are.  CMAKE_BUILD_PARALLEL_LEVEL sets the number of jobs (default
all the machine's cores).
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
GIVEN_BUILD = os.environ.get("LUNOVIS_CMAKE_BUILD_DIR")
# setuptools' own folder: beside, not inside, the program's CMake build folder.
SETUPTOOLS_BUILD = str(pathlib.Path(GIVEN_BUILD).resolve() / "setuptools") if GIVEN_BUILD else "build-python"


def project_version() -> str:
    """The version of the project(...) line of CMakeLists.txt, the program's own."""
    found = re.search(r"project\(lunovis\s+VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    if not found:
        sys.exit("setup.py: no project(lunovis VERSION ...) in CMakeLists.txt")
    return found.group(1)


def run(command: list) -> None:
    print(" ".join(str(word) for word in command), flush=True)
    subprocess.run(command, check=True)


class CMakeBuild(build_ext):
    """Builds lunovis._core with CMake and copies it and the package's data into the build."""

    def build_extension(self, ext: Extension) -> None:
        cmake = shutil.which("cmake")
        if cmake is None:
            sys.exit("setup.py: the build needs CMake (Debian: apt install cmake)")
        build = pathlib.Path(GIVEN_BUILD or pathlib.Path(self.build_temp) / "cmake").resolve()
        if GIVEN_BUILD and not (build / "CMakeCache.txt").is_file():
            sys.exit(f"setup.py: LUNOVIS_CMAKE_BUILD_DIR {GIVEN_BUILD} is not a configured CMake build")
        if not GIVEN_BUILD:
            run([cmake, "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DLUNOVIS_TESTS=OFF",
                 "-DLUNOVIS_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        run([cmake, "--build", build, "--target", "lunovis_python", "--parallel", jobs])
        package = build / "python" / "lunovis"
        built = package / ("_core" + sysconfig.get_config_var("EXT_SUFFIX"))
        if not built.is_file():
            sys.exit(f"setup.py: {build} has no {built.name}: it was configured for another Python than "
                     f"{sys.executable} (-DPython_EXECUTABLE)")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        shutil.copytree(package / "data", target.parent / "data", dirs_exist_ok=True)


# The package's layout is given here, not in pyproject.toml, whose [tool.setuptools]
# Debian 12's setuptools still calls beta.
setup(version=project_version(), packages=["lunovis"], package_dir={"": "python"},
      package_data={"lunovis": ["py.typed", "*.pyi"]}, ext_modules=[Extension("lunovis._core", sources=[])],
      cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": SETUPTOOLS_BUILD}, "egg_info": {"egg_base": SETUPTOOLS_BUILD}})
