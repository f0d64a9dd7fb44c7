-- The user's courses: course rows, cloud PDFs (admins only for now) with the bucket
-- course-pdfs, and saved analyses. Needs the base schema (profiles).

-- course_data, course_files, course_analyses --------------------------------------------
create table public.course_data (
  user_id uuid not null references public.profiles (id) on delete cascade,
  course_code text not null check (char_length(course_code) between 1 and 64),
  course_name text,
  manual boolean not null default false,
  notes text,
  absence integer not null default 0,
  updated_at timestamptz not null default now(),
  primary key (user_id, course_code)
);

create table public.course_files (
  id uuid primary key,
  user_id uuid not null references public.profiles (id) on delete cascade,
  course_code text not null,
  name text not null,
  size_bytes bigint not null check (size_bytes >= 0),
  sha256 text not null check (sha256 ~ '^[0-9a-f]{64}$'),
  storage_path text,
  created_at timestamptz not null default now()
);
create index course_files_user_idx on public.course_files (user_id, created_at desc);

create table public.course_analyses (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references public.profiles (id) on delete cascade,
  course_code text not null,
  file_name text not null,
  result jsonb not null check (jsonb_typeof(result) = 'object'),
  created_at timestamptz not null default now()
);
create index course_analyses_user_idx on public.course_analyses (user_id, created_at desc);

alter table public.course_data enable row level security;
alter table public.course_files enable row level security;
alter table public.course_analyses enable row level security;
revoke all on public.course_data, public.course_files, public.course_analyses from anon, authenticated;
grant select, insert, update, delete on public.course_data to authenticated;
grant select, insert, delete on public.course_files to authenticated;
grant select, delete on public.course_analyses to authenticated;
grant insert (user_id, course_code, file_name, result) on public.course_analyses to authenticated;

create policy course_data_own on public.course_data
  for all to authenticated using (user_id = auth.uid()) with check (user_id = auth.uid());

create policy course_files_read on public.course_files
  for select to authenticated using (user_id = auth.uid());
create policy course_files_delete on public.course_files
  for delete to authenticated using (user_id = auth.uid());
-- Cloud PDFs are an admin feature for now; the object must lie in the caller's folder.
create policy course_files_insert on public.course_files
  for insert to authenticated
  with check (
    user_id = auth.uid()
    and exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin)
    and (storage_path is null or storage_path like auth.uid()::text || '/%')
  );

create policy course_analyses_read on public.course_analyses
  for select to authenticated using (user_id = auth.uid());
create policy course_analyses_insert on public.course_analyses
  for insert to authenticated with check (user_id = auth.uid());
create policy course_analyses_delete on public.course_analyses
  for delete to authenticated using (user_id = auth.uid());

-- Bucket course-pdfs: private, 20 MB per file, PDFs only.
insert into storage.buckets (id, name, public, file_size_limit, allowed_mime_types)
values ('course-pdfs', 'course-pdfs', false, 20971520, array['application/pdf'])
on conflict (id) do update
  set public = excluded.public,
      file_size_limit = excluded.file_size_limit,
      allowed_mime_types = excluded.allowed_mime_types;

-- course-pdfs: objects <uid>/<uuid>.pdf in the owner's own folder; uploads for admins only
-- (cloud PDFs are an admin feature for now).
create policy course_pdfs_read on storage.objects
  for select to authenticated
  using (bucket_id = 'course-pdfs' and (storage.foldername(name))[1] = auth.uid()::text);
create policy course_pdfs_upload on storage.objects
  for insert to authenticated
  with check (
    bucket_id = 'course-pdfs'
    and (storage.foldername(name))[1] = auth.uid()::text
    and array_length(storage.foldername(name), 1) = 1
    and exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin)
  );
create policy course_pdfs_delete on storage.objects
  for delete to authenticated
  using (bucket_id = 'course-pdfs' and (storage.foldername(name))[1] = auth.uid()::text);
