"""The test run's summary: cases counted from the GoogleTest reports, skipped
cases named, and failures that CTest alone knows of; the closing line and the
exit code agree."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

GTEST_OUTPUT = '[==========] Running 2 tests from 1 test suite.\n'


def ctest_report(*programs):
    """CTest's JUnit report of (name, status, output) programs; status is run, fail or notrun."""
    cases = []
    for name, status, output in programs:
        inner = '<failure message="Failed"/>' if status == 'fail' else '<skipped/>' if status == 'notrun' else ''
        cases.append(f'<testcase name="{name}" classname="{name}" time="1" status="{status}">{inner}'
                     f'<system-out>{output}</system-out></testcase>')
    return f'<?xml version="1.0"?><testsuite tests="{len(programs)}" time="12">{"".join(cases)}</testsuite>'


def gtest_report(*cases):
    """A GoogleTest report of (Suite.Name, result) cases; result is ok, failed or skipped."""
    body = []
    for full, result in cases:
        suite, name = full.split('.')
        inner = {'ok': '', 'failed': '<failure message="boom"/>',
                 'skipped': '<skipped message="ProgramTest.cpp:519&#x0A;not under emulation"/>'}[result]
        status = 'result="skipped"' if result == 'skipped' else 'result="completed"'
        body.append(f'<testcase name="{name}" classname="{suite}" status="run" {status}>{inner}</testcase>')
    return f'<?xml version="1.0"?><testsuites><testsuite name="x">{"".join(body)}</testsuite></testsuites>'


class Summary(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.build = self.dir.name
        self.dist(0, 'dist: 3 passed, 0 failed\n')

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.build, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)

    def suite(self, name, rc, programs, reports=()):
        self.write(f'tests-{name}.xml', ctest_report(*programs))
        self.write(f'tests-{name}.rc', f'{rc}\n')
        shutil.rmtree(os.path.join(self.build, f'tests-{name}'), ignore_errors=True)
        os.makedirs(os.path.join(self.build, f'tests-{name}'))
        for file, cases in reports:
            self.write(f'tests-{name}/{file}', gtest_report(*cases))

    def dist(self, rc, log):
        self.write('dist-check.rc', f'{rc}\n')
        self.write('dist-check.log', log)

    def run_summary(self, *suites):
        done = subprocess.run([sys.executable, os.path.join(HERE, 'test-summary.py'), '--dir', self.build, *suites],
                              capture_output=True, text=True)
        lines = done.stdout.splitlines()
        return done.returncode, lines

    def test_cases_are_counted_and_skipped_ones_named(self):
        self.suite('win32', 0, [('wine.start', 'run', ''), ('app_test', 'run', GTEST_OUTPUT),
                                ('shot_test', 'run', GTEST_OUTPUT)],
                   [('app_test.xml', [('A.One', 'ok'), ('A.Two', 'ok'), ('A.Three', 'skipped')]),
                    ('shot_test.xml', [('B.One', 'ok')]), ('shot_test_1.xml', [('B.One', 'ok')])])
        rc, lines = self.run_summary('win32')
        self.assertEqual(lines[0], 'win32: 5 passed, 1 skipped, 0 failed, 12 s')
        self.assertEqual(lines[1], '  skipped A.Three: not under emulation')
        self.assertEqual(lines[-1], 'all: 8 passed, 1 skipped, 0 failed')
        self.assertEqual(rc, 0)

    def test_what_fails_a_suite(self):
        banner_only = [('app_test', 'run', GTEST_OUTPUT)]
        cases = [
            # name, ctest rc, programs, reports, note
            ('a failed case', 8, [('app_test', 'fail', GTEST_OUTPUT)],
             [('app_test.xml', [('A.One', 'ok'), ('A.Two', 'failed')])], None),
            ('every case skipped', 0, banner_only, [('app_test.xml', [('A.One', 'skipped')])],
             'every case skipped'),
            ('no tests', 8, [], [], 'no tests'),
            ('a program that crashed after its cases', 8, [('app_test', 'fail', GTEST_OUTPUT)],
             [('app_test.xml', [('A.One', 'ok')])], 'app_test: failed after its cases'),
            ('a GoogleTest program without its report', 0, banner_only, [], 'app_test: no case report'),
            ('a failure CTest alone knows of', 8, banner_only, [('app_test.xml', [('A.One', 'ok')])],
             'ctest exit code 8'),
            ('a failed program that is no GoogleTest one', 8, [('fuzz', 'fail', 'INFO: Seed: 1')], [], None),
        ]
        for name, ctest_rc, programs, reports, note in cases:
            with self.subTest(name):
                self.suite('host', ctest_rc, programs, reports)
                rc, lines = self.run_summary('host')
                self.assertRegex(lines[0], r'^host: \d+ passed, \d+ skipped, [1-9]\d* failed')
                if note:
                    self.assertIn(f'({note})', lines[0])
                self.assertRegex(lines[-1], r'^all: \d+ passed, \d+ skipped, [1-9]\d* failed$')
                self.assertEqual(rc, 1)

    def test_a_suite_that_was_not_run_fails(self):
        self.suite('host', 0, [('unit_test', 'run', '')])
        rc, lines = self.run_summary('host', 'win64')
        self.assertEqual(lines[0], 'host: 1 passed, 0 skipped, 0 failed, 12 s')
        self.assertIn('win64: 0 passed, 0 skipped, 1 failed (no tests', lines[1])
        self.assertEqual((rc, lines[-1]), (1, 'all: 4 passed, 0 skipped, 1 failed'))

    def test_the_shipped_files_check_counts_and_its_exit_code_rules(self):
        self.suite('host', 0, [('unit_test', 'run', '')])
        for log, check_rc, line in [
            ('dist: 4 passed, 2 failed\n', 1, 'dist: 4 passed, 0 skipped, 2 failed'),
            ('FAIL something\n', 1, 'dist: 0 passed, 0 skipped, 1 failed (no result)'),
            ('dist: 4 passed, 0 failed\n', 2, 'dist: 4 passed, 0 skipped, 1 failed (exit code 2)'),
        ]:
            with self.subTest(line):
                self.dist(check_rc, log)
                rc, lines = self.run_summary('host')
                self.assertEqual(lines[1], line)
                self.assertEqual(rc, 1)


if __name__ == '__main__':
    unittest.main()
