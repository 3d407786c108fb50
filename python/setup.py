"""Builds ratemark._engine from the engine's own sources, so the package computes exactly what
the command line computes: the same files, and no fused multiply-add or fast-math."""
import os
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

HERE = Path(__file__).resolve().parent
# The repository the package sits in; a copy of the package elsewhere names it.
SOURCE_DIR = Path(os.environ.get("RATEMARK_SOURCE_DIR", HERE.parent)).resolve()
ENGINE = SOURCE_DIR / "engine"
BINDINGS = SOURCE_DIR / "bindings"
if not (ENGINE / "study" / "study.h").is_file():
    raise SystemExit(f"the Ratemark engine is not at {ENGINE}; set RATEMARK_SOURCE_DIR to the repository")


# musl's elementary functions (engine/libm), which the engine calls instead of the C library's
# so that every build writes the same digits: C compiled as musl compiles it, and hidden, so
# that the C library already loaded into Python cannot take their place.
LIBM_MACROS = [("hidden", '__attribute__((__visibility__("hidden")))')]
LIBM_FLAGS = ["-std=gnu99", "-ffp-contract=off", "-fno-fast-math", "-fno-builtin", "-w", "-fvisibility=hidden"]


class BuildWithEngine(build_ext):
    """Adds the engine's sources at build time: setup() itself may only name files inside the
    package, and the engine lives beside it."""

    def build_extensions(self):
        engine_sources = sorted(str(path) for path in ENGINE.rglob("*.cc"))
        engine_sources += sorted(str(path) for path in BINDINGS.glob("*.cc"))
        libm = self.compiler.compile(sorted(str(path) for path in (ENGINE / "libm").glob("*.c")),
                                     output_dir=self.build_temp, macros=LIBM_MACROS, extra_postargs=LIBM_FLAGS)
        for extension in self.extensions:
            extension.sources = engine_sources + extension.sources
            extension.extra_objects = libm + extension.extra_objects
        super().build_extensions()


# Compiles the files side by side; RATEMARK_BUILD_JOBS sets how many (default: every core).
ParallelCompile("RATEMARK_BUILD_JOBS").install()

engine = Pybind11Extension(
    "ratemark._engine",
    ["src/engine_module.cc"],
    include_dirs=[str(ENGINE), str(BINDINGS)],
    cxx_std=20,
    extra_compile_args=["-ffp-contract=off", "-fno-fast-math"],
    # The engine's readers of statistics files, workbooks and their XML.
    libraries=["readstat", "minizip", "expat"],
)

setup(ext_modules=[engine], cmdclass={"build_ext": BuildWithEngine})
