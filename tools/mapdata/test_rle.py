"""The run-length encoder against its decoder, on the shapes our artwork has."""
import random
import unittest

import rle


class RoundTrip(unittest.TestCase):
    def check(self, rows, bits):
        data = rle.encode_rle(rows, bits)
        self.assertEqual(rle.decode_rle(data, len(rows[0]), len(rows), bits), [list(r) for r in rows])
        return data

    def test_runs_literals_and_trailing_zeros(self):
        for bits in (8, 4):
            self.check([[1, 1, 1, 2, 3, 0, 0], [0, 0, 0, 0, 0, 0, 0], [5, 6, 5, 6, 5, 6, 7]], bits)

    def test_long_runs_split_at_255(self):
        for bits in (8, 4):
            data = self.check([[3] * 600], bits)
            self.assertEqual(data[0], 255)

    def test_odd_literals_are_padded(self):
        data = self.check([[1, 2, 3, 9, 9, 9]], 8)
        self.assertEqual(data[:6], bytes((0, 3, 1, 2, 3, 0)))
        data = self.check([[1, 2, 3, 4, 5, 9, 9, 9]], 4)
        self.assertEqual(data[:6], bytes((0, 5, 0x12, 0x34, 0x50, 0)))

    def test_random_images(self):
        rnd = random.Random(7)
        for bits in (8, 4):
            for _ in range(50):
                w, h = rnd.randint(1, 40), rnd.randint(1, 6)
                top = (1 << bits) - 1
                rows = [[rnd.choice([0, 1, rnd.randint(0, top)]) for _ in range(w)] for _ in range(h)]
                self.check(rows, bits)


if __name__ == '__main__':
    unittest.main()
