#!/usr/bin/env python3
"""The closing summary of tools/test.sh: one line per suite and one over all,
counting test cases, not test programs.

    test-summary.py [--dir BUILD] SUITE...

For each SUITE it reads what tools/test.sh left in BUILD (default build):
tests-SUITE.xml (CTest's JUnit report), tests-SUITE/ (the GoogleTest reports
of its programs, one XML file each) and tests-SUITE.rc (CTest's exit code);
for the checks on the shipped files, dist-check.log and dist-check.rc.

A GoogleTest program counts its cases; any other test program (fuzzers,
Python tests, the Wine fixtures) counts as one case. A suite fails when a
case failed, when it ran no case, when every case was skipped, or when CTest
failed without a failed case to show for it. The exit code is 1 exactly when
the closing line counts a failure.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

GTEST_BANNER = '[==========] Running '


class Counts:
    def __init__(self):
        self.passed = self.failed = self.skipped = 0
        self.skipped_names = []
        self.notes = []

    def add(self, other):
        self.passed += other.passed
        self.failed += other.failed
        self.skipped += other.skipped
        self.skipped_names += other.skipped_names

    @property
    def total(self):
        return self.passed + self.failed + self.skipped


def read_xml(path):
    try:
        return ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None


def gtest_reports(folder):
    """Program name -> the GoogleTest reports it wrote (a program run twice
    writes NAME.xml and NAME_1.xml)."""
    reports = {}
    try:
        files = sorted(os.listdir(folder))
    except OSError:
        return reports
    stems = {f[:-4] for f in files if f.endswith('.xml')}
    for stem in stems:
        base = re.sub(r'_[0-9]+$', '', stem)
        program = base if base != stem and base in stems else stem
        reports.setdefault(program, []).append(os.path.join(folder, stem + '.xml'))
    return reports


def skip_reason(element):
    """': REASON' from GoogleTest's "FILE:LINE\nREASON" message, or ''."""
    lines = (element.get('message') or '').strip().splitlines() if element is not None else []
    if lines and re.search(r':\d+$', lines[0]):
        lines = lines[1:]
    reason = ' '.join(line.strip() for line in lines)
    return f': {reason}' if reason else ''


def has_failure(case):
    """A JUnit test case that holds a failure or an error."""
    return case.find('failure') is not None or case.find('error') is not None


def gtest_cases(path):
    """Counts of one GoogleTest report, or None when it cannot be read."""
    root = read_xml(path)
    if root is None:
        return None
    counts = Counts()
    for case in root.iter('testcase'):
        name = f"{case.get('classname')}.{case.get('name')}"
        if has_failure(case):
            counts.failed += 1
        elif case.find('skipped') is not None or case.get('result') == 'skipped' or case.get('status') == 'notrun':
            counts.skipped += 1
            counts.skipped_names.append(name + skip_reason(case.find('skipped')))
        else:
            counts.passed += 1
    return counts


def ctest_failed(case):
    return has_failure(case) or case.get('status') == 'fail'


def ctest_skipped(case):
    return case.find('skipped') is not None or case.get('status') in ('notrun', 'disabled')


def suite_counts(build, name):
    counts = Counts()
    root = read_xml(os.path.join(build, f'tests-{name}.xml'))
    reports = gtest_reports(os.path.join(build, f'tests-{name}'))
    for program in (root.iter('testcase') if root is not None else []):
        test = program.get('name')
        output = program.findtext('system-out') or ''
        own = Counts()
        if test in reports:
            for path in reports[test]:
                cases = gtest_cases(path)
                if cases is None:
                    own.failed += 1
                    counts.notes.append(f'{test}: unreadable case report {os.path.basename(path)}')
                else:
                    own.add(cases)
            if ctest_failed(program) and own.failed == 0:
                # Its cases passed, yet it failed: a crash at exit, a timeout.
                own.failed += 1
                counts.notes.append(f'{test}: failed after its cases')
        elif GTEST_BANNER in output:
            own.failed += 1
            counts.notes.append(f'{test}: no case report')
        elif ctest_skipped(program):
            own.skipped += 1
            own.skipped_names.append(f'{test} (not run)')
        elif ctest_failed(program):
            own.failed += 1
        else:
            own.passed += 1
        counts.add(own)
    if counts.total == 0:
        counts.failed += 1
        counts.notes.append('no tests')
    elif counts.skipped == counts.total:
        counts.failed += 1
        counts.notes.append('every case skipped')
    rc = read_rc(os.path.join(build, f'tests-{name}.rc'))
    if rc != 0 and counts.failed == 0:
        counts.failed += 1
        counts.notes.append(f'ctest exit code {rc}' if rc is not None else 'not run')
    time = float(root.get('time') or 0) if root is not None else 0.0
    return counts, time


def read_rc(path):
    try:
        with open(path) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def dist_counts(build):
    counts = Counts()
    try:
        with open(os.path.join(build, 'dist-check.log')) as f:
            found = re.search(r'dist: (\d+) passed, (\d+) failed', f.read())
    except OSError:
        found = None
    if found:
        counts.passed, counts.failed = int(found.group(1)), int(found.group(2))
    rc = read_rc(os.path.join(build, 'dist-check.rc'))
    if (rc != 0 or not found) and counts.failed == 0:
        counts.failed += 1
        counts.notes.append('no result' if not found else f'exit code {rc}')
    return counts


def line(name, counts, time=None):
    text = f'{name}: {counts.passed} passed, {counts.skipped} skipped, {counts.failed} failed'
    if counts.notes:
        text += ' (' + '; '.join(counts.notes) + ')'
    if time is not None:
        text += f', {time:.0f} s'
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--dir', default='build')
    parser.add_argument('suites', nargs='*')
    args = parser.parse_args()
    overall = Counts()
    for name in args.suites:
        counts, time = suite_counts(args.dir, name)
        print(line(name, counts, time))
        for skipped in counts.skipped_names:
            print(f'  skipped {skipped}')
        overall.add(counts)
    dist = dist_counts(args.dir)
    print(line('dist', dist))
    overall.add(dist)
    print(f'all: {overall.passed} passed, {overall.skipped} skipped, {overall.failed} failed')
    return 1 if overall.failed else 0


if __name__ == '__main__':
    sys.exit(main())
