#!/usr/bin/env python3
"""Validates the JSON document on standard input against the JSON Schema
file named by the first argument. Exit status 0: valid; 1: not valid (the
reason on standard error); 77: python3-jsonschema is not installed."""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(77)

with open(sys.argv[1], encoding="utf-8") as schema_file:
    schema = json.load(schema_file)
document = json.load(sys.stdin)
validator_class = jsonschema.validators.validator_for(schema)
validator_class.check_schema(schema)
errors = sorted(validator_class(schema).iter_errors(document), key=lambda e: list(e.path))
for error in errors:
    print("/".join(str(p) for p in error.path) + ": " + error.message, file=sys.stderr)
sys.exit(1 if errors else 0)
