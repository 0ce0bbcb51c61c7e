// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the engine worker: each request a promise of its answer.
export class EngineClient {
  constructor(url) {
    this.next = 1;
    this.waiting = new Map();
    // A page opened as a file gets no worker: every request then answers why, and the page
    // says so rather than stopping at its first line.
    try {
      this.worker = new Worker(url);
    } catch (error) {
      this.failure = error;
      return;
    }
    this.worker.onmessage = ({ data }) => {
      const pending = this.waiting.get(data.id);
      if (!pending) return;
      this.waiting.delete(data.id);
      if (data.error) pending.reject(new Error(data.error));
      else pending.resolve(data);
    };
    this.worker.onerror = (event) => {
      for (const pending of this.waiting.values()) pending.reject(new Error(event.message || 'the engine worker failed'));
      this.waiting.clear();
    };
  }

  request(op, args = {}, transfer = []) {
    const id = this.next++;
    if (this.failure) return Promise.reject(this.failure);
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ id, op, ...args }, transfer);
    });
  }
}
