# What a reader of help(primecheck) and a type checker see: the stubs beside the module name
# every public name of it with the same parameters, and each call's docstring opens with its
# signature.
import ast
import inspect
import pathlib

import primecheck

CALLS = ["prime_count", "prime_counts", "race_table", "first_lead", "leader_changes", "is_prime",
         "factor", "smallest_divisor", "series", "protocol"]


def stub_functions():
    stubs = pathlib.Path(primecheck.__file__).with_name("primecheck.pyi")
    tree = ast.parse(stubs.read_text())
    return {node.name: [argument.arg for argument in node.args.args]
            for node in tree.body if isinstance(node, ast.FunctionDef)}


def test_the_stubs_name_every_call_with_its_parameters():
    stubs = stub_functions()
    public = {name for name, value in vars(primecheck).items()
              if not name.startswith("_") and callable(value) and not inspect.isclass(value)}
    assert public == set(CALLS) == set(stubs)
    for name in CALLS:
        signature = getattr(primecheck, name).__doc__.splitlines()[0]
        parameters = signature[signature.index("(") + 1:signature.index(")")]
        assert [part.split("=")[0].strip() for part in parameters.split(",")] == stubs[name]


def test_the_module_says_what_it_holds():
    assert primecheck.__version__.count(".") == 2
    for name in CALLS:
        assert name in primecheck.__doc__
        assert getattr(primecheck, name).__doc__.startswith(name + "(")
