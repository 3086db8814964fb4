"""Loads one of the tools' scripts as a module: their file names have hyphens,
which import cannot name."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def load(file_name):
    name = os.path.splitext(file_name)[0].replace('-', '_')
    found = importlib.util.spec_from_file_location(name, os.path.join(HERE, file_name))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module
